# cmake -DSOURCE=<assets> -DSTAGE=<build>/assets -P StageAssets.cmake
#
# Mirrors the assets folder into the build tree, beside the program, where the game looks for it:
# changed files are copied, files gone from the source are removed again. The files rendered at
# build time into the same folder (sound clips, icons) are the build's own and stay.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE "${SOURCE}" "${SOURCE}/*")
list(REMOVE_ITEM sources CMakeLists.txt)
foreach(rel IN LISTS sources)
  if(NOT EXISTS "${STAGE}/${rel}" OR "${SOURCE}/${rel}" IS_NEWER_THAN "${STAGE}/${rel}")
    get_filename_component(dir "${STAGE}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${SOURCE}/${rel}" "${STAGE}/${rel}" ONLY_IF_DIFFERENT)
  endif()
endforeach()
file(GLOB_RECURSE staged RELATIVE "${STAGE}" "${STAGE}/*")
foreach(rel IN LISTS staged)
  if(NOT rel IN_LIST sources AND NOT rel MATCHES "\\.(wav|png)$")
    file(REMOVE "${STAGE}/${rel}")
  endif()
endforeach()
