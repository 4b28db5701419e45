/*
 * Keeps the keys of the sale screen in one ordered row list with a page table beside it, and works
 * out the price of a key. Both insert methods check the row limit first and then update rows and
 * page table together, because a page entry holds a row number that must follow any shift. Row
 * reads and writes by number go through linha, which gives null outside the list. PrecoPVP and
 * IvaIncPVP share nivel, so a price and its VAT flag belong to the same level.
 */
#include "pos/clsEcraProduto.h"

#include "documents/CalculoValores.h"
#include "platform/VbError.h"

namespace {

// Row numbers are returned as int16_t, whose largest value is 32767.
constexpr int32_t MaximoLinhas = 32767;

} // namespace

clsEcraProduto::clsEcraProduto() = default;
clsEcraProduto::~clsEcraProduto() = default;

// The pointer goes straight into linhas_, so an insert or Limpar can leave it dangling; use it
// before the list changes.
clsEcraProduto::Linha* clsEcraProduto::linha(int32_t i)
{
    return i >= 1 && i <= TotalProdutos() ? &linhas_[size_t(i - 1)] : nullptr;
}

const clsEcraProduto::Linha* clsEcraProduto::linha(int32_t i) const
{
    return i >= 1 && i <= TotalProdutos() ? &linhas_[size_t(i - 1)] : nullptr;
}

// Runs before anything is changed, so an overflow leaves the model as it was. Row 32767 still
// fits; the call that would add row 32768 throws.
void clsEcraProduto::cabe() const
{
    if (TotalProdutos() >= MaximoLinhas) throw platform::VbError::overflow();
}

bool clsEcraProduto::Comtexto(int32_t i) const { const Linha* l = linha(i); return l && l->Comtexto; }
void clsEcraProduto::setComtexto(int32_t i, bool v) { if (Linha* l = linha(i)) l->Comtexto = v; }
bool clsEcraProduto::ComLotes(int32_t i) const { const Linha* l = linha(i); return l && l->ComLotes; }
const QPixmap* clsEcraProduto::Imagem(int32_t i) const { const Linha* l = linha(i); return l ? l->Imagem : nullptr; }
void clsEcraProduto::setImagem(int32_t i, const QPixmap* p) { if (Linha* l = linha(i)) l->Imagem = p; }
int16_t clsEcraProduto::Pagina(int32_t i) const { const Linha* l = linha(i); return l ? l->Pagina : int16_t(-1); }
bool clsEcraProduto::Esgotado(int32_t i) const { const Linha* l = linha(i); return l && l->Esgotado; }
void clsEcraProduto::setEsgotado(int32_t i, bool v) { if (Linha* l = linha(i)) l->Esgotado = v; }
int16_t clsEcraProduto::TipoPreco(int32_t i) const { const Linha* l = linha(i); return l ? l->TipoPreco : int16_t(-1); }
Currency clsEcraProduto::Iva(int32_t i) const { const Linha* l = linha(i); return l ? l->Iva : Currency(-1); }
QString clsEcraProduto::CodIIva(int32_t i) const { const Linha* l = linha(i); return l ? l->CodIIva : QString(); }
int16_t clsEcraProduto::LocalImp1(int32_t i) const { const Linha* l = linha(i); return l ? l->LocalImp1 : int16_t(-1); }
int16_t clsEcraProduto::LocalImp2(int32_t i) const { const Linha* l = linha(i); return l ? l->LocalImp2 : int16_t(-1); }
int32_t clsEcraProduto::IdProduto(int32_t i) const { const Linha* l = linha(i); return l ? l->IdProduto : -1; }
QString clsEcraProduto::Referencia(int32_t i) const { const Linha* l = linha(i); return l ? l->Referencia : QString(); }
QString clsEcraProduto::nome(int32_t i) const { const Linha* l = linha(i); return l ? l->nome : QString(); }
QString clsEcraProduto::DESCRICAO(int32_t i) const { const Linha* l = linha(i); return l ? l->DESCRICAO : QString(); }
QString clsEcraProduto::Observacoes(int32_t i) const { const Linha* l = linha(i); return l ? l->Observacoes : QString(); }
bool clsEcraProduto::ConfirmaQt(int32_t i) const { const Linha* l = linha(i); return l && l->ConfirmaQt; }
bool clsEcraProduto::Mensagem(int32_t i) const { const Linha* l = linha(i); return l && l->Mensagem; }
bool clsEcraProduto::UsadoLinhaTexto(int32_t i) const { const Linha* l = linha(i); return l && l->UsadoLinhaTexto; }
int16_t clsEcraProduto::UsoInterno(int32_t i) const { const Linha* l = linha(i); return l ? l->UsoInterno : int16_t(0); }
// The row keeps ownership. An insert moves the unique_ptr and not the model, so the address
// survives it; Limpar destroys the model.
clsEcraProduto* clsEcraProduto::Filhos(int32_t i) const { const Linha* l = linha(i); return l ? l->Filhos.get() : nullptr; }
int16_t clsEcraProduto::PtPagina(int32_t i) const { const Linha* l = linha(i); return l ? l->PtPagina : int16_t(-1); }
void clsEcraProduto::setPtPagina(int32_t i, int16_t v) { if (Linha* l = linha(i)) l->PtPagina = v; }

// A page number that was skipped when a higher page was added also gives 0, since its entry has no
// first row.
int16_t clsEcraProduto::IndicePrimeiroPagina(int16_t p) const
{
    return p >= 1 && p <= NumeroPaginas() ? int16_t(paginas_[size_t(p - 1)].IndicePrimeiro) : int16_t(0);
}

int16_t clsEcraProduto::IndiceGrupoPagina(int16_t p) const
{
    return p >= 1 && p <= NumeroPaginas() ? paginas_[size_t(p - 1)].IndiceGrupo : int16_t(0);
}

// Replaces the six amounts but not their VAT flags, so the new amounts must include or exclude VAT
// as the old ones did.
bool clsEcraProduto::ActualizarPrecos(int32_t i, Currency pvp1, Currency pvp2, Currency pvp3, Currency pvp4, Currency puc,
                                      Currency pmc)
{
    Linha* l = linha(i);
    if (!l) return false;
    l->Pvp1 = pvp1;
    l->Pvp2 = pvp2;
    l->Pvp3 = pvp3;
    l->Pvp4 = pvp4;
    l->Puc = puc;
    l->Pmc = pmc;
    return true;
}

int16_t clsEcraProduto::InserirProduto(const Produto& p)
{
    cabe();
    Linha l;
    l.IdProduto = p.IdProduto;
    l.Referencia = p.Referencia;
    l.DESCRICAO = p.Descricao;
    l.Observacoes = p.Observacoes;
    l.nome = p.Nome;
    l.TipoPreco = p.TipoPreco;
    l.Iva = p.Iva;
    l.Pvp1 = p.Pvp1;
    l.Pvp2 = p.Pvp2;
    l.Pvp3 = p.Pvp3;
    l.Pvp4 = p.Pvp4;
    l.Puc = p.Puc;
    l.Pmc = p.Pmc;
    l.IvaInc1 = p.IvaInc1;
    l.IvaInc2 = p.IvaInc2;
    l.IvaInc3 = p.IvaInc3;
    l.IvaInc4 = p.IvaInc4;
    l.IvaIncPuc = p.IvaIncPuc;
    l.IvaIncPmc = p.IvaIncPmc;
    l.LocalImp1 = p.LocalImp1;
    l.LocalImp2 = p.LocalImp2;
    l.Esgotado = p.Esgotado;
    l.ConfirmaQt = p.Confirmar == 1 || p.Confirmar == -1;
    l.Mensagem = p.Mensagem == 1 || p.Mensagem == -1;
    l.UsadoLinhaTexto = p.UsadoLinhaTexto;
    l.Pagina = p.Pagina;
    l.ComLotes = p.ComLotes;
    l.CodIIva = p.CodIIva;
    l.UsoInterno = p.UsoInterno;
    // Copied at insert time: a later change of ProdutoImgText does not reach this row, setComtexto
    // does.
    l.Comtexto = ProdutoImgText;
    if (p.UsoInterno == 2) {
        l.Filhos = std::make_unique<clsEcraProduto>();
        l.Filhos->ProdutoImgText = ProdutoImgText;
    }
    linhas_.push_back(std::move(l));
    const int32_t n = TotalProdutos();
    // The first row on a page above the last one opens that page. With 2 pages, row 9 on page 4
    // leaves page 3 as (0, 0) and starts page 4 at 9; a later row on page 3 does not fill its
    // entry, so rows should come in page order.
    if (p.Pagina > NumeroPaginas()) {
        paginas_.resize(size_t(p.Pagina));
        paginas_.back() = {n, p.Grupo};
    }
    return int16_t(n);
}

// Example without noFim: page 1 has rows 1-3 and page 2 rows 4-5. A new page 2 puts the key at row
// 4, and the old page 2 becomes page 3, starting at row 5. The key's own PtPagina stays 0 until
// setPtPagina is called.
int16_t clsEcraProduto::InserirProdutoFalso(const QString& nome, int16_t pagina, int16_t grupo, bool noFim, bool novaPagina)
{
    cabe();
    // Where the key goes.
    int32_t pos = TotalProdutos() + 1;
    if (!noFim) {
        // A new page goes after the rows of the page before it; a key on an existing page goes
        // after that page's own rows.
        const int16_t apos = novaPagina ? int16_t(pagina - 1) : pagina;
        int32_t r = apos >= 1 ? IndicePrimeiroPagina(apos) : 1;
        // A page with no known first row sends the key to the end of the list.
        if (r < 1) r = TotalProdutos() + 1;
        else
            while (r <= TotalProdutos() && linhas_[size_t(r - 1)].Pagina == apos) ++r;
        pos = r;
    }
    const bool renumera = novaPagina && pagina <= NumeroPaginas();
    if (renumera)
        // The pages from `pagina` on move up one number, with the keys that open them.
        for (Linha& l : linhas_) {
            // Done before the new row goes in: it already carries its final page number and would
            // be moved up too.
            if (l.Pagina >= pagina) ++l.Pagina;
            if (l.PtPagina >= pagina) ++l.PtPagina;
        }

    Linha k;
    k.nome = nome;
    k.Pagina = pagina;
    k.DESCRICAO = QStringLiteral("????");
    // Level -1 selects no price in nivel, so PrecoPVP gives -1 when this key's own level is asked
    // for.
    k.TipoPreco = -1;
    k.Comtexto = true;
    linhas_.insert(linhas_.begin() + (pos - 1), std::move(k));

    // Page entries that begin at or after the new row now begin one row later.
    for (Pagina_& pg : paginas_)
        if (pg.IndicePrimeiro >= pos) ++pg.IndicePrimeiro;
    if (renumera) {
        // Must follow the shift above: inserted earlier, this entry would match pos itself and end
        // one row too far.
        paginas_.insert(paginas_.begin() + (pagina - 1), Pagina_{pos, grupo});
    } else if (pagina > NumeroPaginas()) {
        paginas_.resize(size_t(pagina));
        paginas_.back() = {pos, grupo};
    }
    return int16_t(pos);
}

// Nested models go with their rows, so pointers obtained from Filhos end here. PrecoPosto and
// ProdutoImgText keep their values.
void clsEcraProduto::Limpar()
{
    linhas_.clear();
    paginas_.clear();
}

// Sub-group keys have an empty reference, so an empty search text can find one. Components in
// nested models are not searched.
int32_t clsEcraProduto::PesquisaReferencia(const QString& referencia) const
{
    const QString r = referencia.toUpper();
    for (size_t i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].Referencia.toUpper() == r) return int32_t(i + 1);
    return -1;
}

// With PrecoPosto 2, request 0 gives 3 on a row of level 3 and 2 on a row of level 5; request 9
// gives 0. The station's level is put in once, so a PrecoPosto of 5 also ends as 0.
int16_t clsEcraProduto::nivel(const Linha& l, int16_t pedido) const
{
    int16_t n = pedido <= 0 ? l.TipoPreco : pedido;
    if (n == 0 || n == 5 || n == 6) n = PrecoPosto;
    switch (n) {
    case 1: case 2: case 3: case 4: case 7: case 8: return n;
    default: return 0;
    }
}

Currency clsEcraProduto::PrecoPVP(int32_t i, int16_t pedido) const
{
    const Linha* l = linha(i);
    if (!l) return Currency(-1);
    switch (nivel(*l, pedido)) {
    case 1: return l->Pvp1;
    case 2: return l->Pvp2;
    case 3: return l->Pvp3;
    case 4: return l->Pvp4;
    case 7: return l->Puc;
    case 8: return l->Pmc;
    default: return Currency(-1);
    }
}

bool clsEcraProduto::IvaIncPVP(int32_t i, int16_t pedido) const
{
    const Linha* l = linha(i);
    if (!l) return false;
    switch (nivel(*l, pedido)) {
    case 1: return l->IvaInc1;
    case 2: return l->IvaInc2;
    case 3: return l->IvaInc3;
    case 4: return l->IvaInc4;
    case 7: return l->IvaIncPuc;
    case 8: return l->IvaIncPmc;
    default: return false;
    }
}

Currency clsEcraProduto::PrecoPVPIva(int32_t i, int16_t pedido) const
{
    const Linha* l = linha(i);
    if (!l) return Currency(0);
    const Currency p = PrecoPVP(i, pedido);
    if (IvaIncPVP(i, pedido)) return p;
    // VAT of the price at the row's rate, always to two decimals.
    return p + CalculoValores::CalculaIva(0, p, Currency::fromRaw(l->Iva.raw() / 100), 2);
}
