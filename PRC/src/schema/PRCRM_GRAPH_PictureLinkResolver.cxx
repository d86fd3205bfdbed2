/*
 * Attaches a picture's file bytes and records in file_status how the lookup ended.
 */
#include <PRCRM_GRAPH_PictureLinkResolver.hxx>

#include <PRCSchema_GRAPH_Picture.hxx>

namespace quarn::internal {

void PRCRM_GRAPH_PictureLinkResolver::Resolve()
{
  auto* picture = PRCSchema_AsMutable<PRCSchema_GRAPH_Picture>(entity);
  const PRCBase_FileStructureRecord* record = Record();
  if (!picture || !record) {
    return;
  }
  // Set before the number is checked, so it holds for all three outcomes.
  picture->file_structure = static_cast<std::uint32_t>(file_structure_index);
  using Status = PRCSchema_GRAPH_Picture::FileStatus;
  const std::uint32_t number = picture->uncompressed_file_index;
  // With 5 files announced and 3 read, number 6 is NoSuchFile, 4 is CutShort and 3 takes element
  // 2.
  if (number == 0 || number > record->announced_uncompressed_files) {
    picture->file_status = Status::NoSuchFile;
  } else if (number > record->uncompressed_files.size()) {
    picture->file_status = Status::CutShort;
  } else {
    picture->data = record->uncompressed_files[number - 1];
    picture->file_status = Status::Found;
  }
}

} // namespace quarn::internal
