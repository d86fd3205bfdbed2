#pragma once
// Shared by the document model classes: host-heap allocation for Open CASCADE transients.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"

#include <Standard_Handle.hxx>
#include <Standard_Transient.hxx>
#include <Standard_Type.hxx>

#include <cstddef>

// Routes `new` of a transient (and its release by the last handle, which runs the virtual destructor and
// then this class's operator delete) through the host allocator instead of Open CASCADE's.
// clang-format off
#define QUARN_DEFINE_HOST_ALLOC                                                                            \
  void* operator new(std::size_t size) { return ::quarn::Base_AllocateOrThrow(size); }                     \
  void operator delete(void* address) noexcept { ::quarn::quarn_free(address); }                           \
  void* operator new(std::size_t, void* address) noexcept { return address; }                              \
  void operator delete(void*, void*) noexcept {}
// clang-format on
