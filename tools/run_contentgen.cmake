# Runs the content generator only when its output could differ from what is already there:
# when the generator's binary, one of its input files, or the list of files it wrote last time
# changed. Relinking an unchanged generator (an engine library it links was rebuilt) gives the
# same bytes, so the build no longer rewrites megabytes of identical content for it.
#
#   cmake -DGENERATOR=path -DOUT_DIR=dir -DSTAMP=file -DINPUTS=a;b [-DARGS=x;y]
#         [-DMANIFEST=.name-files] -P run_contentgen.cmake
#
# The generator is run as `GENERATOR OUT_DIR ARGS...` and lists what it wrote in
# OUT_DIR/MANIFEST (.contentgen-files by default). STAMP records what the last successful run
# was made from; it is written only after success.
foreach(var GENERATOR OUT_DIR STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_contentgen.cmake needs -D${var}=...")
  endif()
endforeach()

file(SHA256 "${GENERATOR}" generator_hash)
set(key "generator ${generator_hash}\n")
if(DEFINED ARGS)
  string(APPEND key "arguments ${ARGS}\n")
endif()
foreach(input IN LISTS INPUTS)
  file(SHA256 "${input}" input_hash)
  string(APPEND key "${input} ${input_hash}\n")
endforeach()

if(NOT DEFINED MANIFEST)
  set(MANIFEST .contentgen-files)
endif()
set(manifest "${OUT_DIR}/${MANIFEST}")
set(up_to_date FALSE)
if(EXISTS "${STAMP}" AND EXISTS "${manifest}")
  file(READ "${STAMP}" previous_key)
  if(previous_key STREQUAL key)
    set(up_to_date TRUE)
    file(STRINGS "${manifest}" written)
    foreach(name IN LISTS written)
      if(NOT EXISTS "${OUT_DIR}/${name}")
        set(up_to_date FALSE)
        break()
      endif()
    endforeach()
  endif()
endif()

if(up_to_date)
  # Newer than the generator again, so the build does not ask until something changes.
  file(TOUCH "${STAMP}")
  return()
endif()

get_filename_component(generator_name "${GENERATOR}" NAME)
message(STATUS "Running ${generator_name} into ${OUT_DIR}")
execute_process(COMMAND "${GENERATOR}" "${OUT_DIR}" ${ARGS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${STAMP}")
  message(FATAL_ERROR "${generator_name} failed (${status})")
endif()
file(WRITE "${STAMP}" "${key}")
