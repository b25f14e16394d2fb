#pragma once

#include <QLineEdit>

#include <functional>

// A password field. Input methods are told it holds a secret (no prediction, no learning), and
// while its text shows in clear nothing of it reaches the selection (PRIMARY) or a plain copy:
// Ctrl+C, Ctrl+X and the context menu's Copy and Cut hand the selected text to the copy handler
// (the self-clearing clipboard), or to nothing without one. Shown, its text edits by words like
// any text; masked, as a whole, as Qt's password fields do.
class SecretLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SecretLineEdit(QWidget* parent = nullptr);

    static constexpr Qt::InputMethodHints secretHints =
        Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText;

    // Shows the text in clear or masked; the hints stay those of a secret either way.
    void setRevealed(bool revealed);
    bool isRevealed() const { return echoMode() == QLineEdit::Normal; }
    void setCopyHandler(std::function<void(const QString&)> copy) { m_copy = std::move(copy); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void copySecret(bool cut);
    // Word moves, word selections and word deletes on the text in clear; false for other keys.
    bool editWords(QKeyEvent* event);
    void selectWordAt(int position);
    // Runs a handler of the line edit with the text masked for its duration, as a masked field
    // never copies to the selection, and leaves the selection without anything of ours.
    void withoutSelection(const std::function<void()>& handle);

    std::function<void(const QString&)> m_copy;
};
