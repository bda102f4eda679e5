// Keeps the support library non-empty while its helpers are header-only.
namespace zd::test {
int supportLibraryAnchor = 0;
}
