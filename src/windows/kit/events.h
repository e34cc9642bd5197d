#pragma once
// Connects a control's signal to a form's handler. Errors the handler
// raises go to the default error handler, never into Qt's event loop.
#include "error_handler.h"

#include <QObject>

template <typename Sender, typename Signal, typename Form>
void Bind(Sender* sender, Signal signal, Form* form, void (Form::*handler)()) {
  QObject::connect(sender, signal, form, [form, handler] { Guarded([&] { (form->*handler)(); }); });
}
