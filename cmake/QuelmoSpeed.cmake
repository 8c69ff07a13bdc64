# What keeps a build quick after an edit, beside compiling each source on its own.

# A library's moc step waits for no other library to be built, so the layers compile side by side
# instead of one after another.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# lld, where it is installed, links a test executable with its debug information in a fraction of
# the default linker's time (about 1 s of processor time instead of 3 to 4).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUELMO_HAVE_LLD)
if(QUELMO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
