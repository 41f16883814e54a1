// The translator add-on's face toward the Translation Kit: its exported names, format tables,
// Identify, Translate and MakeConfig, and the bitmap intake and text emission around the engine.
#pragma once

#include "engine/job.h"
#include "platform/streams.h"
#include "platform/translation.h"

#define TAVU_EXPORT __attribute__((visibility("default")))

class BRect;
class BView;

// The translator's text type.
constexpr uint32 TAVU_TEXT_TYPE = four_cc("TAVU");

extern "C" {
TAVU_EXPORT extern char translatorName[32];
TAVU_EXPORT extern char translatorInfo[100];
TAVU_EXPORT extern int32 translatorVersion;
TAVU_EXPORT extern translation_format inputFormats[2];
TAVU_EXPORT extern translation_format outputFormats[2];

TAVU_EXPORT status_t Identify(BPositionIO *source, const translation_format *in_format,
                              BMessage *extension, translator_info *out_info, uint32 out_type);
TAVU_EXPORT status_t Translate(BPositionIO *source, const translator_info *in_info,
                               BMessage *extension, uint32 out_type, BPositionIO *destination);
// The information view that the Kit shows as the translator's configuration panel; the caller
// owns the view.
TAVU_EXPORT status_t MakeConfig(BMessage *extension, BView **view, BRect *extent);
}

extern char native_translator_file_name[32];
extern char native_translator_window_title[32];

// The three numbers packed into translatorVersion.
int translator_version_major();
int translator_version_middle();
int translator_version_minor();

// Reads a bitmap stream into job's grey source image: 0, or a negative status.
int read_picture(tavu::job_t *job, BPositionIO *stream);
// Writes the recognised text (its lines, each followed by a line end) from the stream's
// position on and ends the stream after it: B_OK, or the stream's error.
status_t print_output(const char *text, BPositionIO *stream);
