// Forms: top-level windows that load, unload, show and hide, and the per-form
// accessor that loads a form the first time it, or a control of it, is
// referred to.
#pragma once

#include "toolkit.h"

#include <QPointer>
#include <QWidget>

namespace toolkit {

template <class F>
class FormRef;

class Form : public QWidget {
public:
    enum class StartUp { CentreScreen, SystemDefault };

    // A form of the given inside size (what resize() sets), not resizable by
    // the user, placed on screen when first shown. The constructor of a
    // derived form creates its controls; its load handler runs afterwards,
    // when the form is loaded through its FormRef. The caption is the
    // windowTitle(); an empty one leaves the title bar empty.
    Form(TwipSize insideSize, StartUp startUp, bool controlBox);
    ~Form() override;

    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);

    // Unloads the form: hides it and destroys it once the current event is
    // handled, with every value it holds. Its FormRef then loads a new one.
    void unload();
    bool isUnloaded() const { return m_unloaded; }

    // Unloads every loaded form (End).
    static void unloadAll();

    void setVisible(bool visible) override;

protected:
    // The load handler, run once right after the form is created. A form is
    // not shown unless its handler shows it.
    virtual void formLoad() {}

    // The user closed the form with its control box. By default the form is
    // unloaded. A form without a control box cannot be closed by the user.
    virtual void controlBoxClose();

    // Escape was pressed in the form and no control took it (an open list
    // takes it to close itself). Returns whether the form did something with
    // it; by default it does nothing.
    virtual bool escapeKey() { return false; }

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Gives the window's title bar the caption (windowTitle()), empty or not.
    void showCaption();

    template <class F>
    friend class FormRef;

    bool m_controlBox;
    StartUp m_startUp;
    bool m_placed = false;
    bool m_unloaded = false;
};

// What a form's name stands for in the forms' code: frmX() or frmX->Control
// loads the form if it is not loaded (its load handler runs then) and returns
// it; frmX.unload() unloads it, and the next reference loads a new one.
template <class F>
class FormRef {
public:
    F& operator()()
    {
        if (!isLoaded()) {
            m_form = hasSpare() ? m_spare.data() : new F;
            m_spare = nullptr;
            static_cast<Form*>(m_form.data())->formLoad();
        }
        return *m_form;
    }
    F* operator->() { return &(*this)(); }

    void load() { (*this)(); }
    void unload()
    {
        if (isLoaded())
            m_form->unload();
        m_form = nullptr;
    }
    bool isLoaded() const { return m_form && !m_form->isUnloaded(); }

    // Makes, while the form is not loaded, the new one that the next reference
    // will load: created, its controls polished and its window made, never
    // shown, its load handler not run. A form made afresh at each use is then
    // ready before the user asks for it. End unloads it with the other forms.
    void prepare()
    {
        if (!isLoaded() && !hasSpare()) {
            m_spare = new F;
            m_spare->ensurePolished();
            m_spare->create();
        }
    }

    // The form that the next reference shows: the loaded one, or else the one
    // made ahead (made now if need be), whose load handler has not run yet. A
    // form filled here before its load handler shows it lays out what it
    // shows once, at its final size, instead of again on screen.
    F& prepared()
    {
        if (isLoaded())
            return *m_form;
        prepare();
        return *m_spare;
    }

private:
    bool hasSpare() const { return m_spare && !m_spare->isUnloaded(); }

    QPointer<F> m_form;
    QPointer<F> m_spare;
};

} // namespace toolkit
