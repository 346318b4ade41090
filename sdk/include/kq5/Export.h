/// \file
/// Marks the functions that the library exports under their plain names.
#pragma once

#define KQ5_API extern "C" __attribute__((visibility("default")))
