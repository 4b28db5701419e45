/*
 * Checks the two in-memory lists behind the sale screen, clsEcraProduto for products and clsMesas
 * for tables, with no database. Both number their rows from 1 and keep, for each page, the index
 * of its first row, so rows of one page have to stay together. Inserting a row in the middle
 * therefore moves later rows and the page table with them. Reads outside a list give fixed values
 * instead of failing, and the setters tried there are ignored. The table list also holds a current
 * and a transfer index, on which its captions depend.
 */
#include "platform/VbError.h"
#include "pos/clsEcraProduto.h"
#include "pos/clsMesas.h"

#include <gtest/gtest.h>

namespace {

// A row whose reference and names come from its id (1 gives R1 and Produto 1). Prices and flags
// stay at their defaults unless the caller sets them before inserting.
clsEcraProduto::Produto ecraProd(int id, int16_t pagina, int16_t grupo = 0)
{
    clsEcraProduto::Produto p;
    p.IdProduto = id;
    p.Referencia = QStringLiteral("R%1").arg(id);
    p.Descricao = p.Nome = QStringLiteral("Produto %1").arg(id);
    p.Pagina = pagina;
    p.Grupo = grupo;
    return p;
}

// What stands for "no such row" differs by reader: -1 for ids, pages and net prices, 0 for counts,
// an empty text, a null list of children.
TEST(EcraProduto, NovoModeloLeiturasForaDoModelo)
{
    clsEcraProduto m;
    EXPECT_EQ(m.TotalProdutos(), 0);
    EXPECT_EQ(m.NumeroPaginas(), 0);
    EXPECT_EQ(m.IndicePrimeiroPagina(1), 0);
    EXPECT_EQ(m.Pagina(1), -1);
    EXPECT_EQ(m.IdProduto(0), -1);
    EXPECT_EQ(m.Iva(3), Currency(-1));
    EXPECT_EQ(m.UsoInterno(3), 0);
    EXPECT_EQ(m.Referencia(3), QString());
    EXPECT_EQ(m.Filhos(1), nullptr);
    EXPECT_EQ(m.PrecoPVP(1, 1), Currency(-1));
    // The price with VAT gives 0 for a missing row where the plain price gives -1, so the two
    // cannot be tested for absence in the same way.
    EXPECT_EQ(m.PrecoPVPIva(1, 1), Currency(0));
    EXPECT_FALSE(m.ActualizarPrecos(1, 1, 1, 1, 1, 1, 1));
    m.setEsgotado(1, true); // ignored
    EXPECT_FALSE(m.Esgotado(1));
}

TEST(EcraProduto, PaginasDaInsercao)
{
    clsEcraProduto m;
    // The first product opens page 3 directly. Pages 1 and 2 then exist without rows, which their
    // first index of 0 says.
    EXPECT_EQ(m.InserirProduto(ecraProd(1, 3, 2)), 1);
    EXPECT_EQ(m.NumeroPaginas(), 3);
    EXPECT_EQ(m.IndicePrimeiroPagina(1), 0);
    EXPECT_EQ(m.IndicePrimeiroPagina(2), 0);
    EXPECT_EQ(m.IndicePrimeiroPagina(3), 1);
    EXPECT_EQ(m.IndiceGrupoPagina(3), 2);
    m.InserirProduto(ecraProd(2, 3, 5)); // same page: the table stays
    EXPECT_EQ(m.NumeroPaginas(), 3);
    // The page's group is that of its first product, 2; the later product of group 5 does not
    // replace it.
    EXPECT_EQ(m.IndiceGrupoPagina(3), 2);
}

// The two flags are numbers, and only 1 and -1 count as set: 2 reads as false, unlike a plain test
// for non-zero.
TEST(EcraProduto, ConfirmarEMensagemSoComUmOuMenosUm)
{
    const struct {
        int16_t valor;
        bool esperado;
    } casos[] = {{1, true}, {-1, true}, {0, false}, {2, false}};
    for (const auto& c : casos) {
        clsEcraProduto m;
        clsEcraProduto::Produto p = ecraProd(1, 1);
        p.Confirmar = c.valor;
        p.Mensagem = c.valor;
        m.InserirProduto(p);
        EXPECT_EQ(m.ConfirmaQt(1), c.esperado) << c.valor;
        EXPECT_EQ(m.Mensagem(1), c.esperado) << c.valor;
    }
}

TEST(EcraProduto, CompostoTemFilhosELimparGuardaPrecoPosto)
{
    clsEcraProduto m;
    m.PrecoPosto = 3;
    clsEcraProduto::Produto p = ecraProd(1, 1);
    // This kind makes the row a composite, which gets a list of children; the next product, left
    // at 0, has none.
    p.UsoInterno = 2;
    m.InserirProduto(p);
    m.InserirProduto(ecraProd(2, 1));
    ASSERT_NE(m.Filhos(1), nullptr);
    EXPECT_EQ(m.Filhos(2), nullptr);
    m.InserirProduto(ecraProd(3, 1));
    // Row 2 takes the new prices, the second of them (6) being level 2. Row 3 keeps its 0, so the
    // update does not spill over to the next row.
    EXPECT_TRUE(m.ActualizarPrecos(2, 5, 6, 7, 8, 9, 10));
    EXPECT_EQ(m.PrecoPVP(2, 2), Currency(6));
    EXPECT_EQ(m.PrecoPVP(3, 2), Currency(0));
    m.Limpar();
    EXPECT_EQ(m.TotalProdutos(), 0);
    EXPECT_EQ(m.NumeroPaginas(), 0);
    // The price level belongs to the sale point and not to the loaded products, so emptying the
    // list keeps it.
    EXPECT_EQ(m.PrecoPosto, 3);
}

TEST(EcraProduto, SubGrupoNoMeioSobeAsPaginasSeguintes)
{
    clsEcraProduto m;
    m.InserirProduto(ecraProd(1, 1));
    m.InserirProduto(ecraProd(2, 1));
    m.InserirProduto(ecraProd(3, 2));
    m.InserirProduto(ecraProd(4, 3));
    // The key goes after the last row of page 1, at index 3. Products 3 and 4 move from rows 3 and
    // 4 to 4 and 5, and the first rows of pages 2 and 3 move with them. An index taken before such
    // an insertion may no longer name the same row.
    const int16_t k = m.InserirProdutoFalso(QStringLiteral("SUB"), 1, 0, false, false);
    EXPECT_EQ(k, 3);
    EXPECT_EQ(m.nome(3), QStringLiteral("SUB"));
    // The placeholder description and the price type of -1 tell a sub-group key from a product.
    EXPECT_EQ(m.DESCRICAO(3), QStringLiteral("????"));
    EXPECT_EQ(m.TipoPreco(3), -1);
    EXPECT_EQ(m.IdProduto(4), 3);
    EXPECT_EQ(m.IndicePrimeiroPagina(2), 4);
    EXPECT_EQ(m.IndicePrimeiroPagina(3), 5);
    EXPECT_EQ(m.TotalProdutos(), 5);
}

// A full page of sub-group keys gets a new page in the middle: the later pages move up one
// number, with their rows and the keys that open them, and every page stays one run of rows.
TEST(EcraProduto, NovaPaginaNoMeioRenumeraPaginasESubGrupos)
{
    clsEcraProduto m;
    m.InserirProduto(ecraProd(1, 1));
    const int16_t s = m.InserirProdutoFalso(QStringLiteral("S"), 1, 0, true, false);
    m.InserirProduto(ecraProd(2, 2));
    // The key on page 1 opens page 2. When that page becomes page 3, this pointer has to follow,
    // or the key would open the new page instead.
    m.setPtPagina(s, 2);
    // With the last flag set the key gets a page of its own: U takes row 3 as page 2, and product
    // 2 goes to row 4 on page 3.
    const int16_t u = m.InserirProdutoFalso(QStringLiteral("U"), 2, 0, false, true);
    EXPECT_EQ(u, 3);
    EXPECT_EQ(m.NumeroPaginas(), 3);
    EXPECT_EQ(m.Pagina(3), 2);
    EXPECT_EQ(m.Pagina(4), 3); // product 2 moved to page 3
    EXPECT_EQ(m.PtPagina(s), 3);
    for (int16_t p = 1; p <= 3; ++p) {
        const int16_t r = m.IndicePrimeiroPagina(p);
        EXPECT_EQ(m.Pagina(r), p);
        // The row before a page's first must belong to another page. For page 1 this reads index
        // 0, outside the list.
        EXPECT_NE(m.Pagina(r - 1), p);
    }
}

TEST(EcraProduto, NiveisDePreco)
{
    clsEcraProduto m;
    clsEcraProduto::Produto p = ecraProd(1, 1);
    // Each price equals the number of its level, so the result shows which level was read.
    p.Pvp1 = 1;
    p.Pvp2 = 2;
    p.Pvp3 = 3;
    p.Pvp4 = 4;
    p.Puc = 7;
    p.Pmc = 8;
    p.IvaIncPmc = true;
    m.InserirProduto(p);
    m.PrecoPosto = 3;
    const struct {
        int16_t nivel;
        Currency preco;
    } casos[] = {{0, 3}, {6, 3}, {5, 3}, {1, 1}, {4, 4}, {7, 7}, {8, 8}, {9, -1}, {-1, 3}};
    // Levels 1 to 4 are the sale prices, 7 and 8 the two cost fields. Levels 0, 5, 6 and -1 fall
    // back on the sale point's level, here 3, and 9 has no price.
    for (const auto& c : casos) EXPECT_EQ(m.PrecoPVP(1, c.nivel), c.preco) << c.nivel;
    EXPECT_TRUE(m.IvaIncPVP(1, 8));
    EXPECT_FALSE(m.IvaIncPVP(1, 9));
    m.PrecoPosto = 0;
    // With no level set at the sale point the fallback has nothing to read, and the answer is -1.
    EXPECT_EQ(m.PrecoPVP(1, 0), Currency(-1));
}

TEST(EcraProduto, PrecoComIvaADuasCasas)
{
    clsEcraProduto m;
    clsEcraProduto::Produto p = ecraProd(1, 1);
    p.Pvp1 = 10;
    p.Iva = 23;
    p.Pvp2 = Currency::fromText(QStringLiteral("0.85"));
    m.InserirProduto(p);
    // 23 % of 10 is 2.30, added to the price.
    EXPECT_EQ(m.PrecoPVPIva(1, 1), Currency::fromText(QStringLiteral("12.30")));
    EXPECT_EQ(m.PrecoPVPIva(1, 2), Currency::fromText(QStringLiteral("1.05"))); // 0.85 + 0.1955 -> 0.20
    p.IvaInc1 = true;
    m.InserirProduto(p);
    // A price marked as including VAT comes back as it is, with nothing added.
    EXPECT_EQ(m.PrecoPVPIva(2, 1), Currency(10));
}

TEST(EcraProduto, PesquisaReferenciaSemCaixaNemCorte)
{
    clsEcraProduto m;
    clsEcraProduto::Produto p = ecraProd(1, 1);
    p.Referencia = QStringLiteral("CAF001");
    m.InserirProduto(p);
    m.InserirProdutoFalso(QStringLiteral("S"), 1, 0, true, false);
    EXPECT_EQ(m.PesquisaReferencia(QStringLiteral("caf001")), 1);
    EXPECT_EQ(m.PesquisaReferencia(QStringLiteral(" CAF001")), -1);
    // A sub-group key has no reference, so a search for an empty one finds the key at row 2
    // instead of answering -1.
    EXPECT_EQ(m.PesquisaReferencia(QString()), 2);
}

TEST(EcraProduto, TransbordoPassadas32767Linhas)
{
    clsEcraProduto m;
    // Row indexes are 16-bit, so 32767 is the last one. The loop stops one short of it, the next
    // insertion takes it, and the one after throws instead of wrapping to a negative index.
    for (int i = 0; i < 32766; ++i) m.InserirProduto(ecraProd(i, 1));
    EXPECT_EQ(m.InserirProduto(ecraProd(1, 1)), 32767);
    EXPECT_THROW(m.InserirProduto(ecraProd(1, 1)), platform::VbError);
}

TEST(MesasLista, RegistoPaginasEMesaActual)
{
    clsMesas m;
    m.Formato = QStringLiteral("$T $D");
    clsMesas::Registo r;
    r.codigo = QStringLiteral("M1");
    r.nome = QStringLiteral("1");
    r.numeroGrupo = 0;
    r.pagina = 2;
    // The owner is given with blanks and in lower case; the comparisons below still match ANA and
    // Ana.
    r.dono = QStringLiteral(" ana ");
    EXPECT_EQ(m.RegistaMesa(r), 1);
    EXPECT_EQ(m.NumeroPaginas(), 2);
    EXPECT_EQ(m.IndicePrimeiraMesaPagina(2), 1);
    EXPECT_EQ(m.IndicePrimeiraMesaPagina(1), 0);
    EXPECT_EQ(m.PesquisaMesa(QStringLiteral("m1")), 1);
    EXPECT_EQ(m.PesquisaMesa(QStringLiteral("M2")), -1);
    EXPECT_FALSE(m.Aberta(1)); // new tables are not open
    EXPECT_EQ(m.MesaActual(), QString());
    // No table is current yet, so even the owner's name does not match.
    EXPECT_FALSE(m.UsaMesaActual(QStringLiteral("ANA")));
    EXPECT_EQ(m.ProdutosMesaActual(), 1);
    m.setIndiceActual(1);
    EXPECT_EQ(m.MesaActual(), QStringLiteral("M1"));
    EXPECT_EQ(m.NameMesaActual(), QStringLiteral("MESA 1"));
    EXPECT_TRUE(m.UsaMesaActual(QStringLiteral("Ana")));
    EXPECT_FALSE(m.UsaMesaActual(QStringLiteral("RUI")));
    m.setAberta(1, true);
    m.setBloqueada(1, 1);
    EXPECT_FALSE(m.Aberta(1)); // a blocked table reads closed by index
    EXPECT_TRUE(m.MesaActiva()); // the stored flag
    m.setProdutosMesaActual(4);
    EXPECT_EQ(m.ProdutosMesaActual(), 4);
    clsMesas::DadosCliente d;
    // This fills the caller's own record; the change of id reaches the table through the Put
    // below.
    EXPECT_TRUE(m.GetDadosClienteActual(d));
    EXPECT_EQ(d.id, 0);
    d.id = 9;
    EXPECT_TRUE(m.PutDadosClienteActual(d));
    EXPECT_EQ(m.IdClienteMesaActual(), 9);
    m.setStatus(5, 2); // ignored
    EXPECT_EQ(m.Status(5), 0);
    EXPECT_EQ(m.PaginaMesa(5), -1);
    m.Limpar();
    EXPECT_EQ(m.TotalMesas(), 0);
    EXPECT_EQ(m.IndiceActual(), -1);
    // Emptying the list leaves no current table, so there is nowhere to store the customer.
    EXPECT_FALSE(m.PutDadosClienteActual(d));
}

TEST(MesasLista, LookupsCaptionsAndWhatEmptyingKeeps)
{
    clsMesas m;
    EXPECT_EQ(m.DocOrigem(), -1);
    clsMesas::Registo r;
    r.codigo = QStringLiteral("M1");
    r.nome = QStringLiteral("Janela");
    r.pagina = 1;
    m.RegistaMesa(r);
    r.codigo = QStringLiteral("M2");
    r.nome = QStringLiteral("Porta $U");
    r.clienteCodigo = QStringLiteral("C7");
    r.dono = QStringLiteral("rui");
    m.RegistaMesa(r);
    m.RegistaMesa(r); // the same code again: the lower index is found
    // This lookup ignores outer blanks as well as case, while PesquisaMesa ignores case only.
    EXPECT_EQ(m.MesaIndice(QStringLiteral(" m2")), 2);
    EXPECT_EQ(m.PesquisaMesa(QStringLiteral(" m2")), -1) << "not trimmed";
    EXPECT_EQ(m.PesquisaMesa(QStringLiteral("m2")), 2);
    m.Formato = QStringLiteral("$t $D");
    m.UsaMesa = false;
    m.setIndiceActual(1);
    EXPECT_EQ(m.NameMesaActual(), QStringLiteral("Cartão Janela"));
    m.UsaMesa = true;
    m.Formato = QStringLiteral("$T $d $U");
    // The table has no owner, and $U then shows an asterisk.
    EXPECT_EQ(m.NameMesaActual(), QStringLiteral("MESA Janela *"));
    // A fixed customer's code (no id yet) shows after ">", and the owner inside the name too.
    m.setIndiceTransferencia(2);
    m.Formato = QStringLiteral("$D");
    EXPECT_EQ(m.NameMesaTransferencia(), QStringLiteral("Porta rui>C7"));
    // The description is the stored name with its tag left as written, unlike the caption above.
    EXPECT_EQ(m.DescritivoMesaTransferencia(), QStringLiteral("Porta $U"));
    m.setIndiceActual(2);
    // A customer code without an id does not count as a customer in use, though the caption shows
    // it.
    EXPECT_FALSE(m.UsoClienteMesaActual());
    m.Formato.clear();
    EXPECT_EQ(m.NameMesaActual(), QStringLiteral(">C7"));
    m.setReservada(2, true);
    m.setComBotao(2, true);
    EXPECT_TRUE(m.Reservada(2));
    EXPECT_TRUE(m.ComBotao(2));
    EXPECT_FALSE(m.Reservada(9));
    m.setDocOrigem(44);
    m.Formato = QStringLiteral("$T");
    m.Limpar();
    // The origin document and the caption format outlive the tables; the transfer index does not,
    // as it would point at a row that is gone.
    EXPECT_EQ(m.DocOrigem(), 44);
    EXPECT_EQ(m.Formato, QStringLiteral("$T"));
    EXPECT_EQ(m.IndiceTransferencia(), -1);
}

} // namespace
