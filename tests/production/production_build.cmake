# Configures and builds the production tree, runs its build-kind test, and
# starts the production app: --help lists no development option, --demo is
# refused, and the app starts and draws its first scene.
set(tree "${BINARY_DIR}/production")
set(jobs "$ENV{TESSERA_JOBS}")
if(NOT jobs)
  set(jobs 4)
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${tree}" -G Ninja -DTESSERA_PRODUCTION=ON
    -DCMAKE_BUILD_TYPE= -DTESSERA_SANITIZE=OFF -DTESSERA_WERROR=ON -DTESSERA_UNITY_BUILD=ON
    -DTESSERA_BUILD_TESTS=ON -DTESSERA_BUILD_BENCH=OFF -DTESSERA_BUILD_FUZZ=OFF)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the production build failed:\n${out}\n${err}")
endif()
run(${CMAKE_COMMAND} --build "${tree}" --target tessera test_production -j ${jobs})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the production build failed:\n${out}\n${err}")
endif()

run("${tree}/tests/test_production")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the production build's test failed:\n${out}\n${err}")
endif()

set(app "${tree}/src/app/tessera")
run("${app}" --help)
if(NOT rc EQUAL 0 OR out MATCHES "--demo|--server|--flow|--dev-signin")
  message(FATAL_ERROR "production --help offers development options (exit ${rc}):\n${out}${err}")
endif()
run("${app}" --demo)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "production --demo was not refused (exit ${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE "${tree}/run")
# Every line the run prints names its kind, so a debug or informational line
# (which a production run never prints) is seen whatever its category.
set(ENV{QT_MESSAGE_PATTERN} "%{type}: %{if-category}%{category}: %{endif}%{message}")
run("${app}" --data-dir "${tree}/run" --exit-after 2 --screenshot "${tree}/production-start.png")
unset(ENV{QT_MESSAGE_PATTERN})
if(NOT rc EQUAL 0 OR NOT EXISTS "${tree}/production-start.png")
  message(FATAL_ERROR "the production app did not start (exit ${rc}):\n${out}${err}")
endif()
string(REGEX MATCHALL "(^|\n)(debug|info): [^\n]*" chatter "${out}\n${err}")
if(chatter)
  message(FATAL_ERROR "the production app printed debug lines:\n${chatter}")
endif()
message(STATUS "production build: built, tested and started")
