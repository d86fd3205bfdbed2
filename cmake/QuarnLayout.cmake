# The layout table: which class prefixes each source folder holds. A folder is named after its layer;
# prefixes are module names that the interface fixes for the classes it names, and they cut across the
# layers, so each row says which of them the layer holds (the README's layout table gives the reasons).
# Classes of the project's own take the prefix of their layer.
set(QUARN_LAYER_PREFIXES_bits PRCRM_ PRCBase_)
set(QUARN_LAYER_PREFIXES_schema PRCSchema_ PRCBase_ PRCRM_)
set(QUARN_LAYER_PREFIXES_machinery PRCRM_)
set(QUARN_LAYER_PREFIXES_modelgen PRCModelG_)
set(QUARN_LAYER_PREFIXES_exact PRCExact_)
set(QUARN_LAYER_PREFIXES_frontend PRC_ PRCExport_ PRCBase_)
set(QUARN_LAYER_PREFIXES_Base Base_)
set(QUARN_LAYER_PREFIXES_ModelData ModelData_)
set(QUARN_LAYER_PREFIXES_ModelG ModelG_)
set(QUARN_LAYER_PREFIXES_tool QuarnTool_ QuarnToolStep_ QuarnToolPdf_)
set(QUARN_LAYER_PREFIXES_step QuarnToolStep_)
set(QUARN_LAYER_PREFIXES_pdf QuarnToolPdf_)

# quarn_check_prefixes(DIR PREFIX...): stops the configuration when a source or header directly in DIR
# (or in its binding/ folder) does not start with one of the prefixes, so a file put in the wrong
# layer is named before anything is built.
function(quarn_check_prefixes dir)
  if(NOT ARGN)
    message(FATAL_ERROR "quarn_check_prefixes: no prefixes for ${dir}")
  endif()
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cxx ${dir}/*.hxx ${dir}/*.def ${dir}/binding/*.cxx)
  set(misplaced)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    set(allowed FALSE)
    foreach(prefix IN LISTS ARGN)
      string(FIND "${name}" "${prefix}" at)
      if(at EQUAL 0)
        set(allowed TRUE)
        break()
      endif()
    endforeach()
    if(NOT allowed)
      list(APPEND misplaced ${name})
    endif()
  endforeach()
  if(misplaced)
    string(REPLACE ";" ", " misplaced "${misplaced}")
    string(REPLACE ";" " " prefixes "${ARGN}")
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir})
    message(FATAL_ERROR "${where} holds ${misplaced}: its layer holds the prefixes ${prefixes} only "
                        "(cmake/QuarnLayout.cmake); move the file to the folder of its layer or rename its class")
  endif()
endfunction()
