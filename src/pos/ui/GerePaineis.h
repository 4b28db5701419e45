#pragma once
#include "platform/Currency.h"

#include <QPixmap>
#include <QString>

namespace widgets {
class DVPainelBts;
class PainelBTLivre;
class PainelBotoes;
}

// The product keys of the panel in use: the 2012 panel when NovaVersao is on, else the older
// grid panel. Per-key members take the key's index from 0; an index the panel does not have
// does nothing (reads give "" or 0). The panels are the sale screen's (not owned).
class ClsGerePagProduto {
public:
    ClsGerePagProduto(widgets::PainelBotoes* antigo, widgets::DVPainelBts* novo) : antigo_(antigo), novo_(novo) {}
    bool NovaVersao = false;
    quint32 EsgotadoColor = 255;
    bool Bordas = false;

    void setBackColor(quint32 c);
    short CountBotoes() const;
    void BotaoVisible(short i, bool v);
    void BotaoTexto(short i, const QString& t);
    QString BotaoTag(short i) const;
    void setBotaoTag(short i, const QString& t);
    void BtImagem(short i, const QPixmap* p);
    void BtImagemVisible(bool v);
    void BotaoColor(short i, quint32 c);
    void BotaoColorRestore(short i);
    // The sold-out mark: the older panel shows or hides the key's border; the 2012 panel gives
    // the border EsgotadoColor (or the key's colour) and shows it when marked or with Bordas.
    void BotaoBordasVisible(short i, bool marcado);

private:
    widgets::PainelBotoes* antigo_;
    widgets::DVPainelBts* novo_;
};

// The table buttons of the panel in use: the free plan panel (Tipo 1), else the 2012 panel
// when VerV2012 is on, else the grid panel. Same conventions as ClsGerePagProduto.
class clsGereMesas {
public:
    clsGereMesas(widgets::PainelBotoes* grelha, widgets::PainelBTLivre* livre, widgets::DVPainelBts* novo)
        : grelha_(grelha), livre_(livre), novo_(novo) {}
    short Tipo = 0;
    bool VerV2012 = false;

    short CountBotoes() const;
    void BotaoVisible(short i, bool v);
    bool BotaoVisivel(short i) const;
    void BotaoTexto(short i, const QString& t);
    void BotaoValor(short i, Currency v);
    QString BotaoTag(short i) const;
    void setBotaoTag(short i, const QString& t);
    void BtImagem(short i, const QPixmap* p);
    void BotaoBordasColor(short i, quint32 c);
    quint32 BordaCor(short i) const;

private:
    widgets::PainelBotoes* grelha_;
    widgets::PainelBTLivre* livre_;
    widgets::DVPainelBts* novo_;
};
