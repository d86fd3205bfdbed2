#pragma once

// Symbols of the host core and of plug-ins stay visible across shared-library boundaries.
#define QUARN_EXPORT __attribute__((visibility("default")))
