/*
 * Dresses touch buttons by loading the general template and then setting pictures, colours, fonts
 * and texts over what it brought. That order matters, because a template load replaces the look
 * and would undo settings made before it. Two of the configuring calls share one routine for
 * colours and fonts; the third sets its own few. Pictures come from named lists by key, and
 * separate helpers write one to a temporary file for callers that need a path.
 */
#include "widgets/ClsCfgBT.h"
#include "platform/PastaTemporaria.h"
#include "platform/SafeFile.h"

#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "widgets/TouchPlatform.h"

#include <QDir>

namespace widgets {

namespace {

QString templateGeral() { return clsVunkeCfg::instancia().CfgPosto().PathTemplateBTGerais(); }
quint32 cor(int n) { return corTouch(n); }

QPixmap imagem(const QString& lista, const QString& chave)
{
    // An empty key gives a null pixmap without asking the list, so a button with no Tag ends up
    // with no picture.
    return chave.isEmpty() ? QPixmap() : base::servicos().imagemLista(lista, chave);
}

QString cfgBtCaminho(const char* nome) { return platform::ficheiroTemporario(QString::fromLatin1(nome)); }

// Writes the picture to the file (the file only hands the picture over): its full path, or
// "" when there is no picture or the file cannot be written.
QString grava(const QPixmap& p, const char* nome)
{
    const QString f = cfgBtCaminho(nome);
    // The data is written as PNG even though the callers' file names end in .ico, so a reader must
    // go by content and not by extension.
    return !p.isNull() && platform::writeImage(p.toImage(), f, "PNG") ? f : QString();
}

} // namespace

QString ClsCfgBT::GravaIconeTmpImg(const QString& chave) { return grava(imagem(QStringLiteral("imgV2012"), chave), "TmpImg.ico"); }

QString ClsCfgBT::GravaIconeTmpOff(const QString& chave) { return grava(imagem(QStringLiteral("ImgMenusOFF"), chave), "TmpOff.ico"); }

QPixmap ClsCfgBT::Icone(const QString& lista, const QString& chave) { return imagem(lista, chave); }

// Steps 6 to 10 of the general look: colours, surround, fonts, text offsets and effects.
platform::Resultado ClsCfgBT::aspecto(BtnEnh* b, const QWidget* c, const QLabel* l, short iOffsetY)
{
    // Ring and face get the same colour, so in BorderMode 1 the two do not contrast. Both are set
    // before the checks below, so they stay changed when c or l is null.
    b->setMainColor(cor(58));
    b->setSecondColor(cor(58));
    if (!c) return platform::Resultado::recusada(QStringLiteral("Objecto sem cor de fundo"));
    // The colour is looked up by the container's own background role, which need not be the
    // default one, so that the corners outside the shape blend into it.
    b->setSurroundColor(corVb(c->palette().color(c->backgroundRole())));
    if (!l) return platform::Resultado::recusada(QStringLiteral("Objecto sem tipo de letra"));
    b->setTextFont(BtnEnh::Principal, l->font());
    b->setTextFont(BtnEnh::Valor, l->font());
    // Only the value text takes iOffsetY; the main text keeps the offset it had after the template
    // load.
    b->setTextOffset(BtnEnh::Valor, iOffsetY);
    b->setTextColor(BtnEnh::Valor, cor(32));
    b->setTextEffect(BtnEnh::Valor, 1);
    b->setTextColor(BtnEnh::Principal, cor(32));
    b->setTextEffect(BtnEnh::Principal, 1);
    return {};
}

platform::Resultado ClsCfgBT::ConfiguarBTGeral(BtnEnh* b, const QWidget* c, const QLabel* l, short iOffsetY)
{
    auto falha = [](const platform::Resultado& r) { return r.comContexto(QStringLiteral("BT GERAL")); };
    if (!b) return falha(platform::Resultado::recusada(QStringLiteral("Objecto inexistente")));
    // Taken before the load because the template carries a size of its own; the resize at the end
    // puts this one back.
    const QSize s = b->size();
    if (const platform::Resultado r = b->LoadTemplate(templateGeral()); !r) return falha(r);
    // The pictures go to the button in memory: writing each to a file and reading it back
    // cost every screen's start, and a button without a picture kept the previous one's file.
    b->setPicture(imagem(QStringLiteral("imgV2012"), b->Tag()));
    // Centres the picture with no offsets, replacing whatever placement the template brought.
    b->setPicturePlacement(0, 0, 0);
    b->setPictureShown(true);
    b->setDisabledPicture(imagem(QStringLiteral("ImgMenusOFF"), b->Tag()));
    if (const platform::Resultado r = aspecto(b, c, l, iOffsetY); !r) return falha(r);
    b->resize(s);
    return {};
}

platform::Resultado ClsCfgBT::ConfigurarBTNew(BtnEnh* b, const QWidget* c, const QLabel* l, short iPos, short iOffsetY)
{
    auto falha = [](const platform::Resultado& r) { return r.comContexto(QStringLiteral("BT GERAL (NEW)")); };
    if (!b) return falha(platform::Resultado::recusada(QStringLiteral("Objecto inexistente")));
    const QSize s = b->size();
    // The text is looked for in the caption, then the value, then the stored property. A call with
    // iPos 2 moves "OK" from caption to value, so the next call finds the caption empty and takes
    // "OK" from the value.
    QString t = b->Caption().trimmed();
    if (t.isEmpty()) t = b->elementText(BtnEnh::Valor).trimmed();
    if (t.isEmpty()) t = b->property("ButtonValue").toString().trimmed();
    // The button value keeps the text for the next call, which may find both texts empty.
    b->setProperty("ButtonValue", t);
    if (const platform::Resultado r = b->LoadTemplate(templateGeral()); !r) return falha(r);
    b->setPicture(imagem(QStringLiteral("ImgMenus"), b->Tag()));
    b->setPicturePlacement(0, 0, 0);
    b->setPictureShown(true);
    b->setDisabledPicture(imagem(QStringLiteral("ImgMenusOFF"), b->Tag()));
    if (const platform::Resultado r = aspecto(b, c, l, iOffsetY); !r) return falha(r);
    // The text ends in one element only, the other being emptied so it is not drawn twice. An iPos
    // other than 1 or 2 leaves both texts as they were.
    if (iPos == 1) {
        b->setElementText(BtnEnh::Valor, QString());
        b->setCaption(t);
    } else if (iPos == 2) {
        b->setElementText(BtnEnh::Valor, t);
        // Made visible explicitly, since the value now carries the button's only text and may have
        // been hidden.
        b->setTextVisible(BtnEnh::Valor, true);
        b->setCaption(QString());
    }
    b->resize(s);
    return {};
}

platform::Resultado ClsCfgBT::ConfigurarBTListas(BtnEnh* b, const QWidget*, const QLabel*, short, short)
{
    auto falha = [](const platform::Resultado& r) { return r.comContexto(QStringLiteral("BT GERAL (NEW)")); };
    if (!b) return falha(platform::Resultado::recusada(QStringLiteral("Objecto inexistente")));
    // The list key is a trimmed, upper-case copy (" abc " becomes "ABC"); the Tag itself is not
    // changed.
    const QString k = b->Tag().trimmed().toUpper();
    if (const platform::Resultado r = b->LoadTemplate(templateGeral()); !r) return falha(r);
    b->setPicture(imagem(QStringLiteral("ImgMenus"), k));
    b->setDisabledPicture(imagem(QStringLiteral("ImgMenusOFF"), k));
    // Keeps the placement and horizontal offset in force after the load and replaces only the
    // vertical offset.
    b->setPicturePlacement(b->PicturePlacement(), b->PictureOffsetX(), -6);
    b->setMainColor(cor(58));
    b->setTextColor(BtnEnh::Valor, cor(59));
    // Must come before the caption is cleared below, as the value takes its text from it.
    b->setElementText(BtnEnh::Valor, b->Caption());
    b->setTextVisible(BtnEnh::Valor, true);
    b->setTextOffset(BtnEnh::Valor, -5);
    b->setCaption(QString());
    return {};
}

} // namespace widgets
