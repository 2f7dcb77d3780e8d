// A library that loads but has no entry "HtmlHelpA".
extern "C" __attribute__((visibility("default"))) int HtmlHelpW() {
    return 0;
}
