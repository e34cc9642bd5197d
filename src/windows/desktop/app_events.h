#pragma once
// Reports that the application as a whole lost activation (the user went
// to another program), not a change between the program's own windows.
// The handler runs inside Qt's event loop: it must not let an error escape.
#include <QObject>

#include <functional>

class TAppEvents : public QObject {
 public:
  explicit TAppEvents(QObject* parent);
  std::function<void()> OnDeactivate;
};
