/*
 * Keeps list rows as string views into texts stored in a Texts block that every copy of the list
 * shares. Keep decides, for each caption and sub-item set through Append, Insert or a setter,
 * whether the row views the shared source in place or a copy added to Own.
 */
#include "list_items.h"

#include <algorithm>
#include <functional>

TListItems::TListItems() : FTexts(std::make_shared<Texts>()) {}

TListItems::TListItems(std::shared_ptr<const std::string> source) : TListItems() { FTexts->Source = std::move(source); }

// An empty text gives an empty view, so nothing is added to Own for it.
std::string_view TListItems::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (const std::string* source = FTexts->Source.get()) {
    // std::less_equal orders any two pointers, even when the text lies outside the source; for
    // example, 5 bytes at offset 10 of a 100-byte source pass both tests (10 >= 0, 15 <= 100).
    const std::less_equal<const char*> le;
    const char* begin = source->data();
    if (le(begin, text.data()) && le(text.data() + text.size(), begin + source->size())) return text;
  }
  // Earlier elements of Own stay in place, so views already handed out remain valid.
  return FTexts->Own.emplace_back(text);
}

void TListItems::Append(std::string_view caption, std::string_view subItem, bool checked) {
  FRows.push_back({Keep(caption), Keep(subItem), checked});
}

void TListItems::Insert(std::size_t index, std::string_view caption, std::string_view subItem, bool checked) {
  FRows.insert(FRows.begin() + std::ptrdiff_t(index), Row{Keep(caption), Keep(subItem), checked});
}

void TListItems::Erase(std::size_t index) { FRows.erase(FRows.begin() + std::ptrdiff_t(index)); }

void TListItems::SetCaption(std::size_t index, std::string_view caption) { FRows[index].Caption = Keep(caption); }

void TListItems::SetSubItem(std::size_t index, std::string_view subItem) { FRows[index].SubItem = Keep(subItem); }

// Compares contents, not storage: a row viewing the source equals one holding a copy of the same
// text.
bool operator==(const TListItems& a, const TListItems& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TListItems::Row& x, const TListItems::Row& y) {
    return x.Caption == y.Caption && x.SubItem == y.SubItem && x.Checked == y.Checked;
  });
}
