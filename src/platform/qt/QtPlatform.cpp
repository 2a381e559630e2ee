/*
 * Implements the platform's prompter, clipboard, system information, event pump and
 * decimal-separator setup on top of Qt. The private MessageBox subclass records whether the user
 * left a box by Escape or its close box. showMessage checks that record before reading Qt's
 * result, so those exits answer answerOnEscape(buttons) and not whatever Qt's escape button was.
 * showCustom and showInput turn Qt's button pointer or ok flag into the 1-based number or nullopt
 * that Prompter promises. The other methods pass straight through to Qt's global clipboard,
 * QSysInfo, QCoreApplication and the system locale.
 */
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>

namespace kal::platform {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// An empty title becomes kProgramName, as Prompter::message documents; any other title is used as
// given.
QString titleOr(const std::string& title) { return title.empty() ? QString(kProgramName) : q(title); }

// A message box that tells whether it was left by Escape or its close box rather than by one of
// its buttons. (Qt's box answers both with its escape button, No in a Yes/No box.)
class MessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    bool leftWithoutAnswer() const { return leftWithoutAnswer_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        // The flag is set before the base handler runs, because that handler closes the box
        // through its escape button, which would otherwise look exactly like pressing that button.
        if (e->matches(QKeySequence::Cancel)) leftWithoutAnswer_ = true;
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // A button's answer hides the box without a close; a close comes from the close box (or
        // the window manager) before any button was pressed.
        if (!clickedButton()) leftWithoutAnswer_ = true;
        QMessageBox::closeEvent(e);
    }

  private:
    bool leftWithoutAnswer_ = false;
};
}  // namespace

Answer QtPrompter::showMessage(const std::string& text, Buttons buttons, const std::string& title,
                               Icon icon) {
    MessageBox box(parent_);
    box.setWindowTitle(titleOr(title));
    box.setText(q(text));
    switch (icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::None:
            break;
    }
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
        case Buttons::YesNoEscapeCancels:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Qt answers Escape here with No, so both Yes/No variants look alike to Qt; only the
            // leftWithoutAnswer check below lets YesNoEscapeCancels turn Escape into Cancel.
            box.setEscapeButton(QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    const int pressed = box.exec();
    // This check must come before the switch on `pressed`. For a YesNoEscapeCancels box closed by
    // Escape, `pressed` reads No, but answerOnEscape gives Cancel.
    if (box.leftWithoutAnswer()) return answerOnEscape(buttons);
    switch (pressed) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // The Cancel button ends up here, and answerOnEscape maps it to Cancel for OkCancel and
        // YesNoCancel, the only sets that show it.
        default:
            return answerOnEscape(buttons);
    }
}

int QtPrompter::showCustom(const std::string& text, const std::string& title,
                           const std::vector<std::string>& captions) {
    QMessageBox box(parent_);
    box.setWindowTitle(titleOr(title));
    box.setText(q(text));
    box.setIcon(QMessageBox::Question);  // its one use is a question
    std::vector<QPushButton*> pressed;
    // One role for every button keeps them in the caller's order under any desktop style.
    for (const auto& c : captions) pressed.push_back(box.addButton(q(c), QMessageBox::ActionRole));
    // The last button becomes the escape button, so Escape or the close box yields the last
    // button's number, as Prompter::custom promises.
    if (!pressed.empty()) box.setEscapeButton(pressed.back());
    box.exec();
    for (std::size_t i = 0; i < pressed.size(); ++i)
        if (box.clickedButton() == pressed[i]) return static_cast<int>(i) + 1;
    // This is reached when no added button was clicked. With three captions it returns 3; with
    // none it returns 0.
    return static_cast<int>(captions.size());
}

std::optional<std::string> QtPrompter::showInput(const std::string& prompt, const std::string& title,
                                                 const std::string& defaultText) {
    bool ok = false;
    QString s =
        QInputDialog::getText(parent_, titleOr(title), q(prompt), QLineEdit::Normal, q(defaultText), &ok);
    // Cancel clears `ok` and gives nullopt. An accepted empty field still returns an empty string.
    if (!ok) return std::nullopt;
    return s.toStdString();
}

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }

void QtClipboard::setText(const std::string& utf8) { QGuiApplication::clipboard()->setText(q(utf8)); }

std::string QtClipboard::text() const { return QGuiApplication::clipboard()->text().toStdString(); }

void QtClipboard::setImage(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture);
}

std::string QtSystemInfo::productName() const { return QSysInfo::prettyProductName().toStdString(); }

std::string QtSystemInfo::cpuArchitecture() const { return QSysInfo::currentCpuArchitecture().toStdString(); }

void QtEventPump::processEvents() { QCoreApplication::processEvents(); }

void adoptSystemRegionalSettings() {
    const QString point = QLocale::system().decimalPoint();
    // Only a "," from the system locale gives ','; every other decimal point is stored as '.'.
    Regional::setDecimalSeparator(point == QStringLiteral(",") ? ',' : '.');
}

}  // namespace kal::platform
