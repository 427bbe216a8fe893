#pragma once
// The Qt tests find a dialog's controls by their object names; a name that is missing stops the
// test at once, naming it.

#include <QObject>
#include <QtGlobal>

template <class T> T* Find(QObject& form, const char* name) {
    T* child = form.findChild<T*>(name);
    if (!child)
        qFatal("no control %s", name);
    return child;
}
