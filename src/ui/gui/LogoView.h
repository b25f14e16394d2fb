#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QPainter;

// A square logo: the stored image when it can be read, else the name's initials on a tinted
// badge. Rounded corners either way.
class LogoView : public QWidget {
    Q_OBJECT
public:
    LogoView(const QByteArray& data, const QString& name, int size, QWidget* parent = nullptr);

    void setData(const QByteArray& data);
    void setName(const QString& name);
    QString name() const { return m_name; }
    int logoSize() const { return m_size; }
    // Whether the stored bytes made an image (otherwise the initials are shown).
    bool showsImage() const { return !m_image.isNull(); }

    // Up to two letters: the first character of each of the first two space-separated words,
    // upper-cased, passing over punctuation and signs ("Harbour & Finch" gives "HF"); "?" for a
    // name with none.
    QString initials() const { return initials(m_name); }
    static QString initials(const QString& name);

    QSize sizeHint() const override { return {m_size, m_size}; }

    // The same square drawn by a list row's delegate: `image` when it isn't null, else the initials.
    static void paint(QPainter& painter, const QRectF& square, const QImage& image, const QString& name,
                      const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QString m_name;
    int m_size;
};
