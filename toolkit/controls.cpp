#include "controls.h"

#include <QLineEdit>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <qdrawutil.h>

namespace toolkit {

Label::Label(QWidget* form, const char* name, const QString& caption, Qt::Alignment alignment)
    : QLabel(caption, form)
{
    setObjectName(QLatin1String(name));
    // Centred top to bottom: a line a little taller than a short label loses
    // none of its accents or descenders. A letter that reaches left of its
    // origin (the tail of a J) keeps its ink in a left-aligned label.
    setAlignment(alignment | Qt::AlignVCenter);
    if (alignment & Qt::AlignLeft)
        setIndent(2);
    setWordWrap(true);
}

void Label::setForeColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

CommandButton::CommandButton(QWidget* form, const char* name, const QString& caption)
    : QPushButton(caption, form)
{
    setObjectName(QLatin1String(name));
    setAutoDefault(false);
}

void CommandButton::setBackColor(const QColor& color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, color);
    // Black on a light face, white on a dark one (such as pure blue).
    const double luminance = 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
    palette.setColor(QPalette::ButtonText, luminance > 0.18 ? Qt::black : Qt::white);
    setPalette(palette);
}

void CommandButton::paintEvent(QPaintEvent* event)
{
    if (!m_backColor.isValid()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The style would shade the face; a graphical button shows its colour as is.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.fillRect(rect(), m_backColor);
    qDrawShadePanel(&painter, rect(), palette(), isDown(), 1);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        focus.backgroundColor = m_backColor;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

ComboBox::ComboBox(QWidget* form, const char* name, Style style, const QStringList& items)
    : QComboBox(form)
{
    setObjectName(QLatin1String(name));
    addItems(items);
    setMaxVisibleItems(12);
    connect(this, &QComboBox::activated, this, &ComboBox::click);
    if (style == DropDownCombo) {
        setEditable(true);
        setCompleter(nullptr); // no inline completion: typed text stays as typed
        setInsertPolicy(QComboBox::NoInsert);
        // QComboBox picks the item matching the typed text when editing ends
        // (focus lost, Return, form hidden) and reports it as activated. Here an
        // item is chosen only from the list, so that reaction is cut off.
        disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
        // textEdited comes from typing only; the programmatic text changes that
        // accompany a choice from the list (editTextChanged) are not listened to.
        connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::change);
    }
    setCurrentIndex(-1);
}

void ComboBox::setText(const QString& text)
{
    if (text == currentText())
        return;
    if (isEditable())
        lineEdit()->setText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    emit change();
}

void ComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!isEditable()) {
        // The style leaves a pixel or so of the edit field on either side.
        const int room = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                 QStyle::SC_ComboBoxEditField, this).width() - 4;
        const int needed = fontMetrics().horizontalAdvance(option.currentText);
        if (needed > room) {
            QFont condensed = font();
            condensed.setStretch(qMax(50, 100 * room / needed));
            painter.setFont(condensed);
        }
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

TextBox::TextBox(QWidget* form, const char* name) : QPlainTextEdit(form)
{
    setObjectName(QLatin1String(name));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

void TextBox::setText(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(plain);
}

QString TextBox::text() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void TextBox::setColors(const QColor& back, const QColor& fore)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, fore);
    setPalette(palette);
}

Image::Image(QWidget* form, const char* name, bool stretch) : QLabel(form)
{
    setObjectName(QLatin1String(name));
    setScaledContents(stretch);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::setPicture(const QPixmap& picture) { setPixmap(picture); }

} // namespace toolkit
