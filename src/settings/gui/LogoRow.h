#pragma once

#include <QByteArray>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class Store;

// The content of a "Logo" row: the stored logo fitted to a height, with "Remove", when it reads
// as an image; then always "Choose…", which stores a chosen image as PNG no larger than
// SettingChoices::logoMaxSide a side. Each is one change of the workspace; nothing is asked.
class LogoRow : public QWidget {
    Q_OBJECT
public:
    LogoRow(Store& store, int previewHeight, QWidget* parent = nullptr);

    // Shows the stored logo (after any change of the workspace).
    void showLogo(const std::optional<QByteArray>& logo);
    // Stores the image in the file, reduced; false, changing nothing, when it gives no image.
    bool useImageFile(const QString& path);

    QLabel* preview() const { return m_preview; }
    QAbstractButton* removeButton() const { return m_remove; }
    QAbstractButton* chooseButton() const { return m_choose; }

private:
    void choose();
    void write(const std::optional<QByteArray>& logo);
    void drawPreview();

    Store& m_store;
    int m_height;
    std::optional<QByteArray> m_shown;
    bool m_drawn = false;
    QLabel* m_preview;
    QAbstractButton* m_remove;
    QAbstractButton* m_choose;
};
