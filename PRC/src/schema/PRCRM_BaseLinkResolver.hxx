#pragma once
// Turns numbers read from the stream into links, once the whole file is read.

#include <PRCBase_Model.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <cstdint>

namespace quarn::internal {

class PRCRM_ParserContext;

class PRCRM_BaseLinkResolver
{
public:
  // Records the context's current file structure.
  PRCRM_BaseLinkResolver(const PRCSchema_Handle& theEntity, PRCRM_ParserContext& theContext);
  virtual ~PRCRM_BaseLinkResolver();
  virtual void Resolve() = 0;

protected:
  // The record of the file structure the entity was read in, or null.
  const PRCBase_FileStructureRecord* Record() const;
  // The section entity of that record as class T, or null (missing, or of another class).
  // The first file structure whose header identifier is `id`, or null.
  const PRCBase_FileStructureRecord* RecordWithIdentifier(const std::uint32_t (&id)[4]) const;
  template <class T> const T* Globals() const
  {
    const PRCBase_FileStructureRecord* r = Record();
    return r ? PRCSchema_As<T>(r->globals) : nullptr;
  }
  template <class T> const T* Tree() const
  {
    const PRCBase_FileStructureRecord* r = Record();
    return r ? PRCSchema_As<T>(r->tree) : nullptr;
  }
  template <class T> const T* TessellationSection() const
  {
    const PRCBase_FileStructureRecord* r = Record();
    return r ? PRCSchema_As<T>(r->tessellation_section) : nullptr;
  }
  template <class T> const T* GeometrySection() const
  {
    const PRCBase_FileStructureRecord* r = Record();
    return r ? PRCSchema_As<T>(r->geometry_section) : nullptr;
  }

public:
  // Entry k of `list` when 0 <= k < size as signed 32-bit values; otherwise null.
  static PRCSchema_Handle Entry(const PRCSchema_HandleList& list, std::int32_t k)
  {
    return k >= 0 && static_cast<std::uint64_t>(k) < list.size() ? list[static_cast<std::size_t>(k)]
                                                                 : PRCSchema_Handle();
  }
  // Entry number - 1 of a 1-based numbering (0 names nothing).
  static PRCSchema_Handle EntryOneBased(const PRCSchema_HandleList& list, std::uint32_t number)
  {
    return Entry(list, static_cast<std::int32_t>(number - 1u));
  }
  // `target` when it is an entity of one of the classes T, else null. Links are typed so that the
  // tables' entries cannot close a cycle of counted handles through them (a style listed among the
  // materials and naming itself would otherwise never be freed).
  template <class... T> static PRCSchema_Handle OfClass(PRCSchema_Handle target)
  {
    return (... || (dynamic_cast<const T*>(target.get()) != nullptr)) ? target : PRCSchema_Handle();
  }
  // The colour named by colour-component number c (3i + 1 to 3i + 3 name colour i; 0 names none).
  static PRCSchema_Handle ColorEntry(const PRCSchema_HandleList& colors, std::uint32_t component)
  {
    return Entry(colors, static_cast<std::int32_t>((component - 1u) / 3u));
  }

  PRCSchema_Handle entity;
  PRCRM_ParserContext& context;
  std::int32_t file_structure_index;
};

} // namespace quarn::internal
