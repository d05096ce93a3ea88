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
  if(NOT rel IN_LIST sources AND NOT rel MATCHES "\\.(wav|png)$" AND NOT rel STREQUAL "manifest.json")
    file(REMOVE "${STAGE}/${rel}")
  endif()
endforeach()

# The manifest: the scenes of the build (scenes/N_*.json) and every scene, prefab and course, as
# the folder holds them now. Rewritten only when it changes.
set(scenes)
set(data)
foreach(rel IN LISTS sources)
  if(rel MATCHES "^scenes/[0-9]+_[^/]*\\.json$")
    list(APPEND scenes "\"${rel}\"")
  endif()
  if(rel MATCHES "^(scenes|prefabs|courses)/.*\\.json$")
    list(APPEND data "\"${rel}\"")
  endif()
endforeach()
list(SORT scenes)
list(SORT data)
list(JOIN scenes ",\n    " scenes)
list(JOIN data ",\n    " data)
file(WRITE "${STAGE}/manifest.json.new" "{\n  \"scenes\": [\n    ${scenes}\n  ],\n  \"data\": [\n    ${data}\n  ]\n}\n")
file(COPY_FILE "${STAGE}/manifest.json.new" "${STAGE}/manifest.json" ONLY_IF_DIFFERENT)
file(REMOVE "${STAGE}/manifest.json.new")
