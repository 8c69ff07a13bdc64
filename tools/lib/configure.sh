# How each build folder is configured, in one place: tools/run-app, tools/test, tools/bench and
# tools/fuzz source this file and call quelmo_configure, so two commands that share a folder
# never configure it two ways (and a build one of them made is the other's too). ccache, the
# compiler launcher and the cache's base folder are set by CMakeLists.txt itself, so a cmake of
# your own gets them as well.
#
#   quelmo_configure <kind>    configures the kind's folder (printed by quelmo_build_dir <kind>)
#     dev      build/: the developer's build (optimised, debug information, each source compiled
#              on its own, the tests); tools/run-app and tools/test share it. With CI=true it is
#              compiled eight sources to a file, warnings are errors, debug information is line
#              tables only, and the benchmarks are compiled too.
#     asan     build-asan/: the tests under AddressSanitizer and UndefinedBehaviorSanitizer.
#     release  build-release/: the benchmarks, optimised, without the tests.
#     fuzz     build-fuzz/: the fuzz targets, built by clang.
#
# The configure step (seconds) is skipped while its options are the last configure's and CMake's
# cache was not written since (<folder>/.quelmo-configure holds both): a configure of your own,
# or one the build ran for a changed CMakeLists.txt, makes the next call configure again. A
# folder made by a configure of your own keeps its generator; a new one gets Ninja.

quelmo_build_dir() {
  case "$1" in
    dev) echo build ;;
    asan) echo build-asan ;;
    release) echo build-release ;;
    fuzz) echo build-fuzz ;;
    *) echo "quelmo_build_dir: no build kind $1" >&2; return 2 ;;
  esac
}

# The options of kind $1, one a line.
quelmo_configure_args() {
  local ci=0 unity=OFF type=RelWithDebInfo
  [ "${CI:-}" = true ] && ci=1
  local -a a=()
  case "$1" in
    dev)
      [ $ci = 1 ] && unity=ON
      a+=(-DQUELMO_TESTS=ON -DQUELMO_ALLOCATION_FAULTS=ON -DQUELMO_SANITIZE=OFF -DQUELMO_FUZZ=OFF)
      # CI also compiles the benchmarks (it does not run them), so none falls behind the code it
      # times.
      if [ $ci = 1 ]; then a+=(-DQUELMO_BENCH=ON); else a+=(-DQUELMO_BENCH=OFF); fi
      ;;
    asan)
      type=Debug unity=ON
      a+=(-DQUELMO_TESTS=ON -DQUELMO_ALLOCATION_FAULTS=ON -DQUELMO_SANITIZE=ON -DQUELMO_FUZZ=OFF
          -DQUELMO_BENCH=OFF)
      ;;
    release)
      type=Release
      a+=(-DQUELMO_TESTS=OFF -DQUELMO_ALLOCATION_FAULTS=OFF -DQUELMO_SANITIZE=OFF -DQUELMO_FUZZ=OFF
          -DQUELMO_BENCH=ON)
      ;;
    fuzz)
      unity=ON
      a+=(-DCMAKE_CXX_COMPILER=clang++ -DQUELMO_TESTS=OFF -DQUELMO_ALLOCATION_FAULTS=OFF
          -DQUELMO_SANITIZE=OFF -DQUELMO_FUZZ=ON -DQUELMO_BENCH=OFF)
      ;;
    *) echo "quelmo_configure: no build kind $1" >&2; return 2 ;;
  esac
  a+=("-DCMAKE_BUILD_TYPE=$type")
  # Tests are found by running the executables (ctest lists them when it runs, not at build time).
  [[ " ${a[*]} " == *" -DQUELMO_TESTS=ON "* ]] && a+=(-DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST)
  # Given both ways every time, so a configure of your own and this one never undo each other.
  if [ $ci = 1 ]; then
    a+=(-DQUELMO_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_DEBUG=-g1")
  else
    a+=(-DQUELMO_WERROR=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG" "-DCMAKE_CXX_FLAGS_DEBUG=-g")
  fi
  if [ $unity = ON ]; then
    a+=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)
  else
    a+=(-DCMAKE_UNITY_BUILD=OFF)
  fi
  printf '%s\n' "${a[@]}"
}

# Configures the folder of kind $1 when its options changed (see above). Run from the checkout's
# root.
quelmo_configure() {
  local dir args=() stamp gen=()
  dir=$(quelmo_build_dir "$1") || return
  mapfile -t args < <(quelmo_configure_args "$1")
  [ ${#args[@]} -gt 0 ] || return 2
  stamp="$dir/.quelmo-configure"
  if [ -f "$dir/CMakeCache.txt" ] && [ -f "$stamp" ] &&
     [ "$(cat "$stamp")" = "$(printf '%s\n' "${args[@]}" "$(stat -c %Y "$dir/CMakeCache.txt")")" ]; then
    return 0
  fi
  [ -f "$dir/CMakeCache.txt" ] || gen=(-G Ninja)
  cmake -S . -B "$dir" "${gen[@]}" "${args[@]}" >/dev/null
  printf '%s\n' "${args[@]}" "$(stat -c %Y "$dir/CMakeCache.txt")" >"$stamp"
}
