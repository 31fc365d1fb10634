#include "form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QScreen>
#include <QWindow>

namespace toolkit {

namespace {

QList<Form*>& loadedForms()
{
    static QList<Form*> forms;
    return forms;
}

Qt::WindowFlags formWindowFlags(bool controlBox)
{
    if (controlBox)
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // A title bar without any button: the window can still be moved.
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

} // namespace

Form::Form(TwipSize insideSize, StartUp startUp, bool controlBox)
    : QWidget(nullptr, formWindowFlags(controlBox)), m_controlBox(controlBox), m_startUp(startUp)
{
    setFixedSize(toPixels(insideSize));
    setAutoFillBackground(true);
    loadedForms().append(this);
}

Form::~Form() { loadedForms().removeOne(this); }

void Form::setBackColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void Form::setForeColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void Form::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    loadedForms().removeOne(this);
    hide();
    // A form often unloads itself from one of its own handlers: it goes once
    // that event is handled.
    deleteLater();
}

void Form::unloadAll()
{
    const QList<Form*> forms = loadedForms();
    for (Form* form : forms)
        form->unload();
}

void Form::setVisible(bool visible)
{
    if (visible) {
        create();
        showCaption();
    }
    if (visible && !m_placed) {
        m_placed = true;
        if (m_startUp == StartUp::CentreScreen) {
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                QRect frame(QPoint(), size());
                frame.moveCenter(screen->availableGeometry().center());
                move(frame.topLeft());
            }
        }
    }
    QWidget::setVisible(visible);
}

void Form::showCaption()
{
    // Qt puts the program's name in the title bar of a window without a
    // title, and window managers put one of their own ("Unnamed Window"):
    // one blank shows as the empty title it is.
    if (QWindow* window = windowHandle())
        window->setTitle(windowTitle().isEmpty() ? QStringLiteral(" ") : windowTitle());
}

void Form::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange)
        showCaption();
    QWidget::changeEvent(event);
}

void Form::controlBoxClose() { unload(); }

void Form::closeEvent(QCloseEvent* event)
{
    // Unloading never goes through close(): every close that arrives here
    // comes from the user or the window manager.
    event->ignore();
    if (m_controlBox)
        controlBoxClose();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const bool plainEscape =
        event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plainEscape && escapeKey())
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

} // namespace toolkit
