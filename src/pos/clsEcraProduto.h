#pragma once
#include "platform/Currency.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPixmap;

// The product keys of the sale screen: one row per key in key order (a product, or a
// sub-group key that opens another page), and a page table giving each page's first row and
// product group. A composite product owns a nested model (Filhos) holding its components.
//
// Rows are numbered from 1, pages from 1. Row accessors never fail: a read outside the model
// gives a neutral value (false, none, -1, 0 or "", per member) and a write does nothing.
// Beyond 32,767 rows InserirProduto and InserirProdutoFalso throw platform::VbError 6
// (overflow). Pictures are the screen's (not owned). UI thread only.
class clsEcraProduto {
public:
    clsEcraProduto();
    ~clsEcraProduto();
    clsEcraProduto(const clsEcraProduto&) = delete;
    clsEcraProduto& operator=(const clsEcraProduto&) = delete;

    // What InserirProduto takes, in the order the builder gives it.
    struct Produto {
        int32_t IdProduto = 0;
        QString Referencia, Descricao, Observacoes, Nome;
        int16_t TipoPreco = 0;
        Currency Iva;
        Currency Pvp1, Pvp2, Pvp3, Pvp4, Puc, Pmc;
        bool IvaInc1 = false, IvaInc2 = false, IvaInc3 = false, IvaInc4 = false, IvaIncPuc = false, IvaIncPmc = false;
        int16_t LocalImp1 = 0, LocalImp2 = 0;
        bool Esgotado = false;
        int16_t Confirmar = 0; // 1 or -1: the quantity is asked
        int16_t Mensagem = 0;  // 1 or -1: a message product
        bool UsadoLinhaTexto = false;
        int16_t Pagina = 0, Grupo = 0;
        bool ComLotes = false;
        QString CodIIva;
        int16_t UsoInterno = 0; // 2: composite
    };

    int16_t PrecoPosto = 0;
    // The station's text-over-picture setting that new rows take (ProdutoImgText).
    bool ProdutoImgText = true;

    int32_t TotalProdutos() const { return int32_t(linhas_.size()); }
    int32_t NumeroPaginas() const { return int32_t(paginas_.size()); }

    bool Comtexto(int32_t i) const;
    void setComtexto(int32_t i, bool v);
    bool ComLotes(int32_t i) const;
    const QPixmap* Imagem(int32_t i) const;
    void setImagem(int32_t i, const QPixmap* p);
    int16_t Pagina(int32_t i) const;
    bool Esgotado(int32_t i) const;
    void setEsgotado(int32_t i, bool v);
    int16_t TipoPreco(int32_t i) const;
    Currency Iva(int32_t i) const;
    QString CodIIva(int32_t i) const;
    int16_t LocalImp1(int32_t i) const;
    int16_t LocalImp2(int32_t i) const;
    int32_t IdProduto(int32_t i) const;
    QString Referencia(int32_t i) const;
    QString nome(int32_t i) const;
    QString DESCRICAO(int32_t i) const;
    QString Observacoes(int32_t i) const;
    bool ConfirmaQt(int32_t i) const;
    bool Mensagem(int32_t i) const;
    bool UsadoLinhaTexto(int32_t i) const;
    int16_t UsoInterno(int32_t i) const;
    clsEcraProduto* Filhos(int32_t i) const;
    int16_t PtPagina(int32_t i) const;
    void setPtPagina(int32_t i, int16_t v);

    int16_t IndicePrimeiroPagina(int16_t p) const;
    int16_t IndiceGrupoPagina(int16_t p) const;
    bool ActualizarPrecos(int32_t i, Currency pvp1, Currency pvp2, Currency pvp3, Currency pvp4, Currency puc, Currency pmc);
    int16_t InserirProduto(const Produto& p);
    // A sub-group key named nome on page pagina. noFim: after the last row; else right after
    // the rows of that page, later rows moving up. novaPagina: the key opens a new page
    // numbered pagina, the pages from there on moving up one number (with their rows and the
    // sub-group keys that point at them).
    int16_t InserirProdutoFalso(const QString& nome, int16_t pagina, int16_t grupo, bool noFim, bool novaPagina);
    void Limpar();
    // The first row whose reference equals it in upper case (not trimmed); -1 when none.
    int32_t PesquisaReferencia(const QString& referencia) const;
    // Price at a level: <= 0 takes the row's own level; 0, 5 and 6 the station's PrecoPosto;
    // then 1-4 the sale prices, 7 Puc, 8 Pmc. -1 outside the model or for a level with no price.
    Currency PrecoPVP(int32_t i, int16_t nivel) const;
    // The same price with VAT added (2 decimals, halves up) when that level excludes it; 0 for a
    // row outside the model, -1 for a level with no price.
    Currency PrecoPVPIva(int32_t i, int16_t nivel) const;
    bool IvaIncPVP(int32_t i, int16_t nivel) const;

private:
    struct Linha {
        int32_t IdProduto = 0;
        QString Referencia, DESCRICAO, nome;
        bool Esgotado = false;
        int16_t LocalImp1 = 0, LocalImp2 = 0, TipoPreco = 0;
        Currency Iva, Pvp1, Pvp2, Pvp3, Pvp4, Puc, Pmc;
        bool IvaInc1 = false, IvaInc2 = false, IvaInc3 = false, IvaInc4 = false, IvaIncPuc = false, IvaIncPmc = false;
        bool ConfirmaQt = false;
        const QPixmap* Imagem = nullptr;
        bool Comtexto = true;
        int16_t Pagina = 0;
        QString Observacoes;
        int16_t PtPagina = 0;
        bool Mensagem = false, ComLotes = false;
        QString CodIIva;
        int16_t UsoInterno = 0;
        bool UsadoLinhaTexto = false;
        std::unique_ptr<clsEcraProduto> Filhos;
    };
    struct Pagina_ {
        int32_t IndicePrimeiro = 0;
        int16_t IndiceGrupo = 0;
    };
    Linha* linha(int32_t i);
    const Linha* linha(int32_t i) const;
    // The level a request resolves to for row l (0 when it selects no price).
    int16_t nivel(const Linha& l, int16_t pedido) const;
    void cabe() const; // throws the overflow past 32,767 rows

    std::vector<Linha> linhas_;
    std::vector<Pagina_> paginas_;
};
