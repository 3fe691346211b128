# Language level, warnings, sanitizers and where the products go.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Kind of build" FORCE)
endif()
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1")

add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
                    -fno-semantic-interposition -ffunction-sections -fdata-sections)
# One run of bytes is read through several record types.
add_compile_options(-fno-strict-aliasing)
add_link_options(LINKER:--gc-sections LINKER:--as-needed)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # These compilers report overlaps inside std::string's own operators that cannot happen.
  add_compile_options(-Wno-restrict)
endif()

set(KOVA_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
if(KOVA_SANITIZE)
  add_compile_options(-O1 -fsanitize=${KOVA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KOVA_SANITIZE})
endif()

find_program(KOVA_CCACHE ccache)
if(KOVA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KOVA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KOVA_CCACHE})
endif()
find_program(KOVA_MOLD mold)
if(KOVA_MOLD AND NOT KOVA_SANITIZE)
  add_link_options(-fuse-ld=mold)
endif()

# The build tree and an installed tree have one shape, so that everything is found relative to the
# platform library: bin/, lib/, programs/ and data/ side by side.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(KOVA_PROGRAM_DIRECTORY ${PROJECT_BINARY_DIR}/programs)
set(KOVA_INSTALL_ROOT lib/kova)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")

include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
find_package(Threads REQUIRED)
