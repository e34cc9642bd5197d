/*
 * Calls OnDeactivate, when it is set, each time the application becomes inactive.
 */
#include "app_events.h"

#include <QGuiApplication>

TAppEvents::TAppEvents(QObject* parent) : QObject(parent) {
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationInactive && OnDeactivate) OnDeactivate();
  });
}
