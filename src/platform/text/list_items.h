#pragma once
// The rows of a list in report view, each a caption, a sub-item and a
// check box, with their texts in UTF-8. This is the task list: the store
// reads it from the file, the list view shows it, the store saves it.
//
// A row's texts stay where they were read: the rows may view a shared
// source text (the INI file as read) and copy only what is set later. A
// list of 100,000 tasks so costs its file's bytes and 40 bytes a row,
// instead of a converted copy of every text.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TListItems {
 public:
  struct Row {
    std::string_view Caption;
    std::string_view SubItem;
    bool Checked = true;
  };

  TListItems();
  // Rows appended later may view `source` instead of copying from it.
  explicit TListItems(std::shared_ptr<const std::string> source);

  // The text rows may view in place.
  const std::shared_ptr<const std::string>& Source() const { return FTexts->Source; }

  std::size_t size() const { return FRows.size(); }
  bool empty() const { return FRows.empty(); }
  const Row& operator[](std::size_t index) const { return FRows[index]; }
  std::vector<Row>::const_iterator begin() const { return FRows.begin(); }
  std::vector<Row>::const_iterator end() const { return FRows.end(); }

  void Append(std::string_view caption, std::string_view subItem, bool checked);
  void Insert(std::size_t index, std::string_view caption, std::string_view subItem, bool checked);
  void Erase(std::size_t index);
  void SetCaption(std::size_t index, std::string_view caption);
  void SetSubItem(std::size_t index, std::string_view subItem);
  void SetChecked(std::size_t index, bool checked) { FRows[index].Checked = checked; }
  void Reserve(std::size_t rows) { FRows.reserve(rows); }

  friend bool operator==(const TListItems& a, const TListItems& b);

 private:
  // The texts the rows view. Copies of the list share them; what is set
  // later is only ever added, so no row of any copy loses its text.
  struct Texts {
    std::shared_ptr<const std::string> Source;
    std::deque<std::string> Own;  // a deque never moves what it holds
  };
  // The text itself where it lies in the source, else a copy of it.
  std::string_view Keep(std::string_view text);

  std::shared_ptr<Texts> FTexts;
  std::vector<Row> FRows;
};
