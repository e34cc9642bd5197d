#pragma once
// A list of text lines with a fixed item height.
#include <QListWidget>

#include <functional>

class TListBox : public QListWidget {
 public:
  TListBox(QWidget* parent, int itemHeight);
  std::function<void()> OnDblClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
