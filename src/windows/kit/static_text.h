#pragma once
// A right-aligned static text that keeps its right edge and, where its
// caption is wider than the control, grows to the left over the free space
// up to a given left edge, so that nothing of the caption is cut off.
#include <QLabel>

class TStaticText : public QLabel {
 public:
  TStaticText(const QString& caption, QWidget* parent);

  // From now on the control may grow left up to `leftmost`; its present
  // width is the least it keeps.
  void GrowLeftTo(int leftmost);
  void SetCaption(const QString& caption);

 private:
  void Fit();
  int FLeftmost = -1;
  int FLeast = 0;
};
