/*
 * Copying or assigning a text ends in an array of its own or the empty literal. Moving takes over
 * an owned array, but copies bytes that lie in storage. Release deletes by the low bit of
 * `length`.
 */
#include "RecordText.h"

#include <cstring>
#include <utility>

void RecordText::Assign(std::string_view text) {
    if (text.empty()) {
        bytes = "";
        length = 0;
        return;
    }
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    bytes = copy;
    // Three bytes give 7: size() shifts it back to 3, and the odd value marks them owned.
    length = text.size() << 1 | 1;
}

RecordText::RecordText(RecordText&& other) {
    if (other.Owns()) {
        bytes = std::exchange(other.bytes, "");
        length = std::exchange(other.length, 0);
    } else {
        Assign(other.view());
    }
}

RecordText& RecordText::operator=(const RecordText& other) {
    return *this = other.view();
}

RecordText& RecordText::operator=(RecordText&& other) {
    if (this == &other)
        return *this;
    if (!other.Owns())
        return *this = other.view();
    Release();
    bytes = std::exchange(other.bytes, "");
    length = std::exchange(other.length, 0);
    return *this;
}

RecordText& RecordText::operator=(std::string_view text) {
    RecordText copy(text); // first, so that `text` may be part of this text
    Release();
    bytes = std::exchange(copy.bytes, "");
    // Zero leaves `copy` owning nothing, so its destructor does not delete the array taken here.
    length = std::exchange(copy.length, 0);
    return *this;
}
