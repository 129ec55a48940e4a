// A library the first build of LibraryPagesFixture.cpp needs, for LibraryPagesTest.
extern "C" __attribute__((visibility("default"))) int library_pages_dependency_value() {
    return 7;
}
