# Installs the build into a fresh prefix and plays the installed game headless from an
# unrelated folder, with no --assets flag: the game must find the installed assets itself.
# Run with -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch folder>.

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

foreach(file bin/velquiz share/velquiz/assets/scenes/Game.json share/velquiz/assets/settings.json
             share/velquiz/assets/questions/ru/ru_d1.json share/velquiz/assets/questions/uk/uk_d1.json
             share/applications/velquiz.desktop share/icons/hicolor/scalable/apps/velquiz.svg)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ ${prefix}/share/applications/velquiz.desktop desktop)
foreach(line "Exec=velquiz" "Icon=velquiz" "Type=Application")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the .desktop entry has no ${line}")
  endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/velquiz.desktop
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the .desktop entry is not valid:\n${out}${err}")
  endif()
endif()

set(elsewhere ${WORK_DIR}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})
function(play language data out_var err_var rc_var)
  execute_process(COMMAND ${prefix}/bin/velquiz --headless --autoplay 2 --seed 1 --language ${language}
                          --data-dir ${WORK_DIR}/${data} --device-id install-check
                  WORKING_DIRECTORY ${elsewhere} TIMEOUT 120
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
endfunction()

play(English data-en out err rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "game 2: ")
  message(FATAL_ERROR "the installed game did not play (${rc}):\n${out}${err}")
endif()
if(err MATCHES "### Question bank")
  message(FATAL_ERROR "the installed game misses a bank:\n${err}")
endif()

# The assets read are the installed ones, not the source tree's: a bank taken away from the
# installed copy is reported missing.
file(REMOVE ${prefix}/share/velquiz/assets/questions/ru/ru_d1.json)
play(Russian data-ru out err rc)
if(NOT err MATCHES "### Question bank questions/ru/ru_d1 is missing")
  message(FATAL_ERROR "the installed game did not read its installed assets (${rc}):\n${out}${err}")
endif()
message(STATUS "installed game in ${prefix} plays")
