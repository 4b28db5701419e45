/*
 * Gives the sale screen one set of calls for product keys and one for table buttons, whichever
 * panel widget is showing them. Each call is forwarded to the panel chosen by the public flags at
 * that moment, so the flags must be set before the keys are filled. Nothing is copied from one
 * panel to another: after a flag changes, the newly chosen panel has to be filled again.
 */
#include "pos/ui/GerePaineis.h"

#include "widgets/DVPainelBts.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/PainelBotoes.h"

using widgets::PainelModelo;

void ClsGerePagProduto::setBackColor(quint32 c)
{
    // Both panels are painted, not just the chosen one, so a later change of NovaVersao needs no
    // new call.
    antigo_->setBackColor(c);
    novo_->setBackColor(c);
}

short ClsGerePagProduto::CountBotoes() const { return NovaVersao ? novo_->CountBotoes() : antigo_->CountBotoes(); }

void ClsGerePagProduto::BotaoVisible(short i, bool v)
{
    if (NovaVersao) novo_->setBTVisible(i, v);
    else if (i < antigo_->CountBotoes()) antigo_->setBotaoVisible(i, v);
}

void ClsGerePagProduto::BotaoTexto(short i, const QString& t)
{
    if (NovaVersao) novo_->setBTTexto(i, t);
    else if (i < antigo_->CountBotoes()) antigo_->setBotaoTexto(i, t);
}

QString ClsGerePagProduto::BotaoTag(short i) const
{
    if (NovaVersao) return novo_->BTTag(i);
    return i < antigo_->CountBotoes() ? antigo_->BotaoTag(i) : QString();
}

void ClsGerePagProduto::setBotaoTag(short i, const QString& t)
{
    if (NovaVersao) novo_->setBTTag(i, t);
    else if (i < antigo_->CountBotoes()) antigo_->setBotaoTag(i, t);
}

void ClsGerePagProduto::BtImagem(short i, const QPixmap* p)
{
    if (NovaVersao) {
        // A null pointer clears the picture. The 2012 panel keeps a separate visibility for it,
        // which has to follow, or the key would stay set to show an empty picture.
        novo_->setBTPicture(i, p ? *p : QPixmap());
        novo_->setBTPictureVisible(i, p != nullptr);
    } else if (i < antigo_->CountBotoes()) {
        antigo_->setBotaoImagem(i, p ? *p : QPixmap());
    }
}

void ClsGerePagProduto::BtImagemVisible(bool v)
{
    // With the older panel this does nothing; with the 2012 panel it covers each key, including
    // those whose picture was cleared.
    if (NovaVersao)
        for (short i = 0; i < novo_->CountBotoes(); ++i) novo_->setBTPictureVisible(i, v);
}

void ClsGerePagProduto::BotaoColor(short i, quint32 c)
{
    // Single-key colours exist here for the 2012 panel only; with the older one this call and
    // BotaoColorRestore have no effect.
    if (NovaVersao) novo_->setBTColor(i, c);
}

void ClsGerePagProduto::BotaoColorRestore(short i)
{
    if (NovaVersao) novo_->setBTColorRestore(i);
}

void ClsGerePagProduto::BotaoBordasVisible(short i, bool marcado)
{
    if (NovaVersao) {
        // The colour is set even when the border ends up hidden, so unmarking also removes the
        // sold-out colour. With marcado false and Bordas true, the border shows in the key's own
        // colour.
        novo_->setBTBorderColor(i, marcado ? EsgotadoColor : novo_->BTBackColor());
        novo_->setBTBorderVisible(i, marcado || Bordas);
    } else if (i < antigo_->CountBotoes()) {
        antigo_->setBotaoBordasVisible(i, marcado);
    }
}

// ---- tables --------------------------------------------------------------------------------

short clsGereMesas::CountBotoes() const
{
    // Tipo 1 wins over VerV2012, and the other methods test in the same order. Their range checks
    // call this count, so an index is measured against the very panel it will be sent to.
    if (Tipo == 1) return livre_->CountBotoes();
    return VerV2012 ? novo_->CountBotoes() : grelha_->CountBotoes();
}

void clsGereMesas::BotaoVisible(short i, bool v)
{
    if (i < 0 || i >= CountBotoes()) return;
    if (Tipo == 1) livre_->setBotaoVisible(i, v);
    else if (VerV2012) novo_->setBTVisible(i, v);
    else grelha_->setBotaoVisible(i, v);
}

bool clsGereMesas::BotaoVisivel(short i) const
{
    if (i < 0 || i >= CountBotoes()) return false;
    if (Tipo == 1) return livre_->BotaoVisible(i);
    return VerV2012 ? novo_->BTVisible(i) : grelha_->BotaoVisible(i);
}

void clsGereMesas::BotaoTexto(short i, const QString& t)
{
    if (i < 0 || i >= CountBotoes()) return;
    if (Tipo == 1) livre_->setBotaoTexto(i, t);
    else if (VerV2012) novo_->setBTTexto(i, t);
    else grelha_->setBotaoTexto(i, t);
}

void clsGereMesas::BotaoValor(short i, Currency v)
{
    // The free plan panel is given no amounts, so with Tipo 1 the value is dropped.
    if (i < 0 || i >= CountBotoes() || Tipo == 1) return;
    if (VerV2012) novo_->setbtValor(i, v);
    else grelha_->setBotaoValor(i, v);
}

QString clsGereMesas::BotaoTag(short i) const
{
    if (i < 0 || i >= CountBotoes()) return {};
    if (Tipo == 1) return livre_->BotaoTag(i);
    return VerV2012 ? novo_->BTTag(i) : grelha_->BotaoTag(i);
}

void clsGereMesas::setBotaoTag(short i, const QString& t)
{
    if (i < 0 || i >= CountBotoes()) return;
    if (Tipo == 1) livre_->setBotaoTag(i, t);
    else if (VerV2012) novo_->setBTTag(i, t);
    else grelha_->setBotaoTag(i, t);
}

void clsGereMesas::BtImagem(short i, const QPixmap* p)
{
    if (i < 0 || i >= CountBotoes()) return;
    const QPixmap px = p ? *p : QPixmap();
    if (Tipo == 1) livre_->setBotaoImagem(i, px);
    else if (VerV2012) {
        novo_->setBTPicture(i, px);
        // As with the product keys, the 2012 panel needs the picture hidden as well as emptied.
        novo_->setBTPictureVisible(i, p != nullptr);
    } else grelha_->setBotaoImagem(i, px);
}

void clsGereMesas::BotaoBordasColor(short i, quint32 c)
{
    if (i < 0 || i >= CountBotoes()) return;
    if (Tipo == 1) livre_->setBotaoBordasColor(i, c);
    else if (VerV2012) {
        novo_->setBTBorderColor(i, c);
        // Giving a colour also turns the border on for the 2012 panel; the other two only receive
        // the colour.
        novo_->setBTBorderVisible(i, true);
    } else grelha_->setBotaoBordasColor(i, c);
}

quint32 clsGereMesas::BordaCor(short i) const
{
    // The 0 for an index out of range is also a possible colour, so a caller that must tell them
    // apart checks the index first.
    if (i < 0 || i >= CountBotoes()) return 0;
    if (Tipo == 1) return livre_->BotaoBordasColor(i);
    return VerV2012 ? novo_->BTBorderColor(i) : grelha_->BotaoBordasColor(i);
}
