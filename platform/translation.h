// Stand-in for the Translation Kit's records and type codes, as an add-on sees them.
#pragma once

#include "platform/status.h"

// A four-character type code: the first character is the most significant byte.
constexpr uint32 four_cc(const char (&s)[5]) {
  return static_cast<uint32>(static_cast<unsigned char>(s[0])) << 24 |
         static_cast<uint32>(static_cast<unsigned char>(s[1])) << 16 |
         static_cast<uint32>(static_cast<unsigned char>(s[2])) << 8 |
         static_cast<uint32>(static_cast<unsigned char>(s[3]));
}

constexpr uint32 B_TRANSLATOR_BITMAP = four_cc("bits");

constexpr int B_MIME_STRING_LENGTH = 251;

struct translation_format {
  uint32 type;
  uint32 group;
  float quality;
  float capability;
  char MIME[B_MIME_STRING_LENGTH];
  char name[B_MIME_STRING_LENGTH];
};

struct translator_info {
  uint32 type;
  unsigned long translator;
  uint32 group;
  float quality;
  float capability;
  char name[B_MIME_STRING_LENGTH];
  char MIME[B_MIME_STRING_LENGTH];
};

// The settings container handed to add-ons; this translator never looks into it.
class BMessage;

// Colour spaces of the bitmap stream.
constexpr uint32 B_GRAY8 = 0x0002;
constexpr uint32 B_RGB24 = 0x0003;
constexpr uint32 B_RGB32 = 0x0008;
constexpr uint32 B_RGBA32 = 0x2008;

// The header in front of the pixel rows of a bitmap stream; stored big-endian.
constexpr int BITMAP_HEADER_SIZE = 32;
