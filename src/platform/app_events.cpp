/*
 * Calls OnDeactivate, when one is set, through Guarded each time the application turns inactive.
 */
#include "app_events.h"

#include "error_handler.h"

#include <QGuiApplication>

TAppEvents::TAppEvents(QObject* parent) : QObject(parent) {
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationInactive && OnDeactivate) Guarded([this] { OnDeactivate(); });
  });
}
