/*
 * Thin adapters that let the touch controls reach colours, twips, folders, number formats and
 * money parsing through one namespace. Most functions forward to the platform, configuration or
 * base routines and add at most a fallback for an empty setting. The one piece of state held here
 * is the folder override, which setPastaPrograma writes and pastaPrograma consults first.
 */
#include "widgets/TouchPlatform.h"

#include "db/RotinasSQL.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Cores.h"
#include "platform/Format.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace widgets {

namespace {
QString& pastaOverride()
{
    // Built on first use, so a caller running during static initialisation still gets a
    // constructed string.
    static QString p;
    return p;
}
} // namespace

QColor corQt(quint32 cor) { return platform::colorFromWin(int64_t(cor)); }
quint32 corVb(const QColor& c) { return platform::colorToWin(c); }

int twipsParaPx(double twips) { return platform::twipsToPixels(twips); }
double pxParaTwips(double px) { return px * platform::TwipsPerPixel; }

QString pastaPrograma()
{
    // Override first, then the configured folder, then the executable's folder; setting an empty
    // override brings the configured folder back.
    if (!pastaOverride().isEmpty()) return pastaOverride();
    const QString& p = DV2004RotinasBase::Valores().PastaPrograma;
    return p.isEmpty() ? QCoreApplication::applicationDirPath() : p;
}
void setPastaPrograma(const QString& pasta) { pastaOverride() = pasta; }

quint32 corTouch(int n) { return quint32(clsVunkeCfg::instancia().CfgPosto().CorTouch(n)); }

QString formatoVendas()
{
    const QString f = config::configBase().VendasFormato;
    return f.isEmpty() ? QStringLiteral("#,##0.00") : f;
}

QString formataNumero(double valor, const QString& formato) { return platform::Format(valor, formato); }

QLocale localeNumeros()
{
    // The regional decimal mark decides: a locale that writes it ("," Portuguese, "." English).
    QLocale l = platform::regional().decimalSeparator == u'.' ? QLocale::c() : QLocale(QLocale::Portuguese, QLocale::Portugal);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

Currency textoParaMoeda(const QString& texto) { return DV2004RotinasBase::TextoParaMoeda(texto); }
Currency textoParaMoedaLocal(const QString& texto) { return DV2004RotinasBase::TextoParaMoedaLocal(texto); }

QFont fonteAmbiente(const QWidget* controlo)
{
    // A top-level or null control has no host to inherit from and takes the application font.
    if (controlo && controlo->parentWidget()) return controlo->parentWidget()->font();
    return QApplication::font();
}

} // namespace widgets
