// Stand-in for the platform's status codes and fixed-size types.
#pragma once

#include <cstdint>

using int32 = std::int32_t;
using uint32 = std::uint32_t;
using status_t = std::int32_t;

constexpr status_t B_OK = 0;
constexpr status_t B_ERROR = -1;
constexpr status_t B_NO_MEMORY = static_cast<status_t>(0x80000000u);
constexpr status_t B_IO_ERROR = static_cast<status_t>(0x80000001u);
constexpr status_t B_BAD_TYPE = static_cast<status_t>(0x80000004u);
constexpr status_t B_BAD_VALUE = static_cast<status_t>(0x80000005u);
constexpr status_t B_NO_TRANSLATOR = static_cast<status_t>(0x80004800u);
constexpr status_t B_ILLEGAL_DATA = static_cast<status_t>(0x80004801u);

// The name of a status code, for messages of hosts and tests.
const char *status_name(status_t s);
