// A library that loads but has no entry "HtmlHelpA".
extern "C" int HtmlHelpW() {
    return 0;
}
