/*
 * Turns a list name and a key into a picture from the program's embedded resources. Imagem puts
 * both names in upper case, sends the arrow and mode lists to file names fixed in the code, and
 * looks other keys up in a key-to-file table read once from the resources. Plain pictures and
 * greyed ones are held in two static hashes that have no lock, so calls belong on the GUI thread,
 * as QPixmap requires.
 */
#include "pos/ui/ImagensRecolha.h"


#include <QFile>
#include <QHash>
#include <QIcon>
#include <QTextStream>

// Q_INIT_RESOURCE has to be expanded outside any namespace, hence this small function at file
// level, ahead of the namespace that calls it.
static void iniciaRecursos() { Q_INIT_RESOURCE(imagens); }

namespace ImagensRecolha {

namespace {

const QHash<QString, QString>& mapa()
{
    // The lambda runs at the first call only. If the table can't be opened it stays empty for the
    // rest of the run, and keys looked up in it give null pictures.
    static const QHash<QString, QString> m = [] {
        iniciaRecursos();
        QHash<QString, QString> r;
        QFile f(QStringLiteral(":/recolha/mapa.txt"));
        if (f.open(QIODevice::ReadOnly)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString l = in.readLine();
                const int i = l.indexOf(u'=');
                // Splits at the first "=": "ok = a=b.png" gives key "OK" and file "a=b.png". Lines
                // with no "=" or starting with it are passed over; a repeated key keeps its last
                // file.
                if (i > 0) r.insert(l.left(i).trimmed().toUpper(), l.mid(i + 1).trimmed());
            }
        }
        return r;
    }();
    return m;
}

QPixmap ficheiro(const QString& nome)
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(nome);
    // A file that can't be loaded is cached as a null pixmap too, so it isn't tried again.
    if (it == cache.end()) it = cache.insert(nome, QPixmap(QStringLiteral(":/recolha/") + nome));
    return *it;
}

// The disabled look of a picture file, made once: made anew at every start, each would leave
// its own entries in Qt's pixmap cache until the cache is full.
QPixmap desactivada(const QString& nome)
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(nome);
    if (it == cache.end()) {
        const QPixmap p = ficheiro(nome);
        it = cache.insert(nome, p.isNull() ? p : QIcon(p).pixmap(p.size(), QIcon::Disabled));
    }
    return *it;
}

// Keys that have a disabled look of their own.
bool temOff(const QString& k)
{
    static const QStringList off = {QStringLiteral("DOWN"), QStringLiteral("TRFESQ"), QStringLiteral("PAGAMENTO"),
                                    QStringLiteral("ELIMINAR"), QStringLiteral("TRANSFD"), QStringLiteral("TRANSFE"),
                                    QStringLiteral("UP"), QStringLiteral("USER"), QStringLiteral("PLINHA"),
                                    QStringLiteral("PPED"), QStringLiteral("OK"), QStringLiteral("OK1"),
                                    QStringLiteral("OFF"), QStringLiteral("EXIT"), QStringLiteral("EXIT1"),
                                    QStringLiteral("SAIR"), QStringLiteral("GRAVAR"), QStringLiteral("NOVO"),
                                    QStringLiteral("ANULAR")};
    return off.contains(k);
}

QPixmap seta(int estilo, const QString& k)
{
    // Style 0 plain arrows, 1 first/last arrows for pages, 2 the same as 0.
    const bool off = k.endsWith(QLatin1String("_OFF"));
    // "UP_OFF" loses its last four characters and becomes "UP"; the suffix then only picks the
    // greyed picture at the end.
    const QString base = off ? k.left(k.size() - 4) : k;
    QString f;
    if (base == u"PAGANT" || base == u"SETA_ESQ") f = estilo == 1 ? QStringLiteral("go-first.png") : QStringLiteral("go-previous.png");
    else if (base == u"PAGSEG" || base == u"SETA_DIR") f = estilo == 1 ? QStringLiteral("go-last.png") : QStringLiteral("go-next.png");
    else if (base == u"UP") f = QStringLiteral("go-up.png");
    else if (base == u"DOWN") f = QStringLiteral("go-down.png");
    else if (base == u"TOP") f = QStringLiteral("go-top.png");
    else if (base == u"BOTTOM") f = QStringLiteral("go-bottom.png");
    else if (base == u"OK") f = QStringLiteral("emblem-default.png");
    else if (base == u"EXIT") f = QStringLiteral("system-shutdown.png");
    else if (base == u"OFF") f = QStringLiteral("process-stop.png");
    else return {};
    return off ? desactivada(f) : ficheiro(f);
}

} // namespace

QPixmap Imagem(const QString& lista, const QString& chave)
{
    const QString k = chave.trimmed().toUpper();
    if (k.isEmpty()) return {};
    const QString l = lista.toUpper();
    // "IMGBTMOV" has eight characters, so the rest is the style: "ImgBtMov1" gives 1. A missing
    // number reads as 0, the plain arrows.
    if (l.startsWith(QLatin1String("IMGBTMOV"))) return seta(l.mid(8).toInt(), k);
    if (l.startsWith(QLatin1String("LISTAIMAGENS"))) {
        if (k == u"MESA") return ficheiro(l.endsWith(u'1') ? QStringLiteral("contact-new.png") : QStringLiteral("input-dialpad.png"));
        if (k == u"TRFDIR") return ficheiro(QStringLiteral("go-last.png"));
        return {};
    }
    const auto it = mapa().find(k);
    if (it == mapa().end()) return {};
    if (l == u"IMGMENUSOFF") return temOff(k) ? desactivada(*it) : QPixmap();
    return ficheiro(*it);
}

} // namespace ImagensRecolha
