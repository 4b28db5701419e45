// The product screen of the sale screen: the station's product-screen file read into
// ObjEcraProduto with the product rows of the database, its pages of keys, and a key press
// turned into order lines of the current table's account.
#include "pos/ui/frmRecolha.h"

#include "base/RepeteConflito.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/LinhasPorChave.h"
#include "platform/MotivoFalha.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "devices/ClsVisorCom.h"
#include "documents/CalculoValores.h"
#include "platform/TextFile.h"
#include "platform/Val.h"
#include "pos/ContaMesa.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmQt2012.h"
#include "pos/ui/FrmQtProduto.h"
#include "pos/ui/GerePaineis.h"
#include "stock/clsProduto.h"
#include "users/cls2004UserFact.h"
#include "widgets/BarLateral.h"
#include "widgets/DVFrame.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVPainelBts.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

using widgets::corTouch;
using RotinasPosto::MostraMsgBox;

namespace {

// The order line the pole display shows again with each new total.
void prodVisorLinha(ClsVisorCom& v, const ContaMesa::LinhaPedido& l)
{
    // The total is quantity times price with no discount taken off, because registaProdutoMesa
    // puts the already discounted price in preco: 2 units at 8.50 show 17.00, whatever desconto
    // holds.
    v.CODIGO = l.referencia;
    v.Designacao = l.descricao;
    v.Pvp = l.preco;
    v.qt = l.quantidade;
    v.TotLinha = l.quantidade * l.preco;
}

// Cuts any fraction through the int cast. Flags, ids and levels pass here; money goes through
// prodMoeda so that its decimals are kept.
int prodNumero(const QString& t) { return int(platform::Val(t)); }
Currency prodMoeda(const db::Recordset& rs, const char* campo)
{
    return DV2004RotinasBase::TextoParaMoeda(rs.Text(QString::fromLatin1(campo)));
}

// The VAT rate of a product on the session's working date (the old rate before DtTxIva).
Currency taxaEmVigor(const db::Recordset& rs)
{
    // The row must carry DtTxIva, TxIvaOld and the current rate, so both product queries below
    // select them. An empty DtTxIva means the current rate. The comparison is strict: the day
    // before the change still takes the old rate, the day itself the new one. The session's date
    // decides, not the computer's clock.
    const QString dt = rs.Text(QStringLiteral("DtTxIva")).trimmed();
    if (!dt.isEmpty() && sessao().SessaoData < DV2004RotinasBase::TextoParaData(dt).date()) return prodMoeda(rs, "TxIvaOld");
    return prodMoeda(rs, "TIVAProduto");
}

// Gives the tax alone, to be added by the caller. The rate comes as a percentage; dividing its raw
// value by 100 makes it a fraction, so 23 becomes 0.23 and a price of 10.00 yields 2.30.
Currency ivaDe(Currency preco, Currency taxa, int casas)
{
    return CalculoValores::CalculaIva(0, preco, Currency::fromRaw(taxa.raw() / 100), casas);
}

} // namespace

// ---- building ------------------------------------------------------------------------------

void frmRecolha::ConstroiEcraProdutos()
{
    // While ComboProdActivo is false, EcrComboProd_Click returns before painting, so filling the
    // combo with groups opens no half-loaded page. It goes back to true once the whole file is
    // read.
    clsPostoVenda& p = posto();
    ComboProdActivo = false;
    // When shortcuts are on without a width of their own, they take one product column: 6
    // configured columns leave 5 for products.
    ColunasProdutos = int16_t(p.ProdutoColunas() - ((p.Atalhos() && p.AtalhoLargura() <= 0) ? 1 : 0));
    try {
        // Also guards the divisions by ColunasProdutos just below. The exception is caught at the
        // end of this method and shown as a load failure.
        if (ColunasProdutos <= 0) throw std::runtime_error("sem colunas de produtos");
        ProdutosPorPagina = int16_t(p.ProdutoLinhas() * ColunasProdutos);
        // Both holders of keys, frBase and PagProdutos, get the same grid, since
        // pintaPaginaProdutos shows one or the other according to VerV2012. A layout change has to
        // reach both.
        frBase->setColunas(ColunasProdutos);
        frBase->setLinhas(float(ProdutosPorPagina / ColunasProdutos));
        PagProdutos->setColunas(ColunasProdutos);
        PagProdutos->setLinhas(short(ProdutosPorPagina / ColunasProdutos));
        frAtalhos->setContornoColor(corTouch(18));
        frAtalhos->setContorno(int(p.Contorno(2)));
        frAtalhos->setColunas(1);
        PagAtalhos->setBorderColor(corTouch(18));
        PagAtalhos->setBorderVisible(p.Contorno(2) > 1);
        QFont fp(p.LetraNome(0));
        fp.setBold(p.LetraBold(0));
        fp.setPointSizeF(p.LetraSize(0));
        lblFontProd->setFont(fp);
        frBase->setFontBotoes(fp);
        frBase->setContorno(int(p.Contorno(0)));
        PagProdutos->setBtTextFont(fp);
        QFont fa(p.LetraNome(2));
        fa.setBold(p.LetraBold(2));
        fa.setPointSizeF(p.LetraSize(2));
        lblFontAtalho->setFont(fa);
        frAtalhos->setFontBotoes(fa);
        PagAtalhos->setBtTextFont(fa);
        ObjGerePagProduto->NovaVersao = p.VerV2012();
        if (p.ListaDinamicaP()) {
            // Regenerated at every build; a step that fails leaves the last CFGPTMP.Txt in use.
            ClsListaProd lista;
            lista.AdoCn = p.AdoCn();
            lista.Pasta = p.Pasta();
            lista.Ficheiro = p.FileListaProdutos();
            const QDir pasta(p.Pasta());
            // A list file missing where no list was ever built (a folder set up by hand, or
            // before it was made) is made as the shop's own company makes it: every product, by
            // family. Once a list was built, it serves instead.
            const bool semLista = !QFileInfo::exists(pasta.filePath(QStringLiteral("CFGPTMP.Txt")));
            // PutDados runs only when neither CFGPTMP.Txt nor the list's own file exists;
            // otherwise an empty Resultado stands in and lets the chain go on. Each later step
            // runs only if the one before succeeded, and the file the screen reads is written
            // last, so an earlier failure does not touch it.
            platform::Resultado gerado = !semLista || QFileInfo::exists(lista.Caminho()) ? platform::Resultado() : lista.PutDados();
            if (gerado) gerado = lista.GetDados();
            if (gerado) gerado = lista.LoadArrayPrints(pasta.filePath(p.FileProduto() + QStringLiteral(".Txt")));
            if (gerado) gerado = lista.CriarFicheiroProdutos(pasta.filePath(QStringLiteral("CFGPTMP.Txt")));
            // Not shown while the last list serves, but kept in the error log for the technician.
            if (!gerado) DV2004RotinasBase::GravaLogErro(gerado.texto(), -1, gerado.textoMotor());
            if (!gerado && semLista) {
                // No list to serve: the cause and the way on, in the touch box.
                MostraMsgBox(QStringLiteral("FALHA A CONSTRUIR/CARREGAR DADOS DE PRODUTOS\rA lista dinâmica de produtos não se pôde "
                                            "construir: %1\rVerifique o filtro dos produtos («Lista de Produtos e Mesas», «Produtos», "
                                            "«Importar») ou desligue «Lista dinâmica de produtos» em «Configurar Posto».")
                                 .arg((gerado.texto() + u' ' + gerado.textoMotor()).trimmed()),
                             48, QString());
                // Leaves with ComboProdActivo still false, so choosing in the combo paints
                // nothing.
                return;
            }
        }
        if (CarregaEcraProdutos()) {
            // Must come before SeleccionaGrupoProduto(0), which paints through EcrComboProd_Click
            // and would otherwise stop at its test. Page 0 stands for no page shown yet, as the
            // first group gets page 1.
            ComboProdActivo = true;
            PaginaProdActual = 0;
            if (EcrComboProd->count() == 0) {
                btGrupoFam->setTextValue(QStringLiteral("SEM PRODUTOS"));
                MostraMsgBox(QStringLiteral("NÃO FORAM ENCONTRADOS PRODUTOS PARA CONFIGURAR O ECRÃ"), 0, QString());
            } else {
                SeleccionaGrupoProduto(0);
            }
            // Without a configured number of lines, the shortcut column has one line for each
            // group, so it can only be sized after the groups are loaded.
            frAtalhos->setLinhas(float(p.AtalhoLinhas() != 0 ? p.AtalhoLinhas() : EcrComboProd->count()));
            CarregaAtalhos();
        } else {
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CONSTRUIR/CARREGAR DADOS DE PRODUTOS"));
        }
    } catch (const db::DbError& e) {
        // Caught ahead of std::exception to keep the engine's number and description in the
        // dialog.
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CONSTRUIR/CARREGAR DADOS DE PRODUTOS"), e.number(), e.description());
    } catch (const std::exception& e) {
        // The file the screen is built from, named with why it could not be read.
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CONSTRUIR/CARREGAR DADOS DE PRODUTOS"), 0, QString::fromStdString(e.what()));
    }
}

// Reads the file into memory and walks it twice: first to collect the references for the grouped
// product read, then to lay out groups, sub-groups and pages in file order. An unreadable file is
// thrown with its cause, for ConstroiEcraProdutos to show.
bool frmRecolha::CarregaEcraProdutos()
{
    clsPostoVenda& p = posto();
    ObjEcraProduto.Limpar();
    ObjEcraProduto.ProdutoImgText = p.ProdutoImgText();
    PaginaInicialGrupoProd.clear();
    QString filtro;
    // These filters work inside the query: a product without the mark comes back as no row, and
    // the second pass drops its line without using up a key.
    if (p.Visto1() == 1) filtro += QStringLiteral(" AND BaseProduto.ST1Produto = 1");
    if (p.Visto2() == 1) filtro += QStringLiteral(" AND BaseProduto.ST2Produto = 1");
    const QString nomeFicheiro = p.ListaDinamicaP() ? QStringLiteral("CFGPTMP.Txt") : p.FileProduto() + QStringLiteral(".Txt");
    QString erro;
    const std::optional<QStringList> linhas = platform::TextFile::readLines(QDir(p.Pasta()).filePath(nomeFicheiro), &erro);
    if (!linhas) throw std::runtime_error(erro.toStdString());
    // The bar grows by the number of file lines, comments and skipped ones included, because the
    // second pass moves it one step for each line before any test.
    Barra->setMaximum(Barra->maximum() + int(linhas->size()));
    ObjEcraProduto.PrecoPosto = int16_t(p.TipoPreco() + 1);
    // The text ends at the key column with no operator on purpose: LinhasPorChave completes it for
    // many references and produtoDe adds " = ?" for one. The left joins keep products that have no
    // family or type. The aliases Pvp6Produto and Pvp7Produto are the names produtoEcra looks up
    // for the two cost prices.
    const QString sqlProduto =
        QStringLiteral("SELECT BaseProduto.*, BaseProduto.PUCProduto AS Pvp6Produto, BaseProduto.PMCProduto AS Pvp7Produto, "
                       "%1 AS OkQT, %2 AS ComoMsg, 0 AS ComoLinhaTexto FROM Produto AS BaseProduto "
                       "LEFT JOIN Familia AS BFam ON BaseProduto.IdFamilia = BFam.IdFamilia "
                       "LEFT JOIN TipoProduto AS BTipo ON BaseProduto.IdTipoProduto = BTipo.IdTipoProduto "
                       "WHERE BaseProduto.ActivoProduto = 1%3 AND BaseProduto.RefProduto")
            .arg(p.SQLQuantidade(), p.SQLMensagem(), filtro);
    // The file's products read a few hundred a statement, not one a line.
    QStringList refs;
    // Applies the same skips as the second pass, comment lines and lines with a blank group, so
    // that only references that will be used are read.
    for (const QString& l0 : *linhas) {
        if (l0.startsWith(u'#')) continue;
        const QString l = l0.leftJustified(240, u' ');
        if (!l.mid(0, 20).trimmed().isEmpty()) refs << l.mid(20, 20).trimmed();
    }
    db::LinhasPorChave lidos(ligacao(), sqlProduto, refs, QStringLiteral("RefProduto"));
    // A reference the grouped read does not give back is asked for by itself. If that finds
    // nothing either, the empty recordset makes the loop skip the line.
    const auto produtoDe = [&](const QString& ref) {
        std::optional<db::Recordset> rs = lidos.linha(ref);
        return rs ? std::move(*rs) : ligacao().Query(sqlProduto + QStringLiteral(" = ?"), {ref});
    };

    // pagina and naPagina tell where products go: the page and the keys used on it. paginaSub and
    // naPaginaSub tell the same for the keys that open sub-groups. ultimaSub is the row of a
    // sub-group key whose target page is not known yet, 0 when none is waiting.
    int16_t pagina = 0, naPagina = 0, paginaSub = 0, naPaginaSub = 0;
    int32_t ultimaSub = 0;
    QString grupoAnterior, subAnterior;
    for (const QString& l0 : *linhas) {
        Barra->setValue(std::min(Barra->value() + 1, Barra->maximum()));
        if (l0.startsWith(u'#')) continue;
        // The line has fixed columns, counted from 0: group 0-19, reference 20-39, key text 40-59,
        // price level at 60, the two print places at 62-63 and 65-66, sub-group 67-86. A writer of
        // this file must keep these positions, as there is no separator to find them by.
        const QString l = l0.leftJustified(240, u' ');
        const QString grupo = l.mid(0, 20).trimmed();
        if (grupo.isEmpty()) continue;
        const QString ref = l.mid(20, 20).trimmed(), texto = l.mid(40, 20).trimmed();
        const int16_t nivel = int16_t(prodNumero(l.mid(60, 1)));
        const int16_t local1 = int16_t(prodNumero(l.mid(62, 2))), local2 = int16_t(prodNumero(l.mid(65, 2)));
        QString sub = l.mid(67, 20).trimmed();
        const db::Recordset rs = produtoDe(ref);
        // The skip comes before any group or page is touched, so a group whose products are all
        // missing, inactive or filtered out gets no combo entry and no empty page.
        if (rs.isEmpty()) continue;
        if (grupo != grupoAnterior) {
            // Each group starts on a new page. Clearing subAnterior keeps the last sub-group of
            // one group from running on into the next, even when both have the same name.
            ++pagina;
            EcrComboProd->addItem(grupo);
            // Kept as long as the combo, so that a combo index is also the index of the group's
            // first page; EcrComboProd_Click relies on this.
            PaginaInicialGrupoProd.resize(size_t(EcrComboProd->count()));
            PaginaInicialGrupoProd.back() = pagina;
            subAnterior.clear();
            ultimaSub = 0;
            paginaSub = pagina;
            naPagina = naPaginaSub = 0;
        }
        const int16_t g = int16_t(EcrComboProd->count() - 1);
        // Once a group has opened a sub-group, its later products without one are gathered under a
        // catch-all key. With sub-groups "", "A", "", "" in the file, the first product stays
        // loose, the third opens "..." (or TextoGrupo) and the fourth joins it, since the name no
        // longer changes.
        if (!subAnterior.isEmpty() && sub.isEmpty()) sub = p.TextoGrupo().isEmpty() ? QStringLiteral("...") : p.TextoGrupo();
        if (sub != subAnterior) {
            bool noFim = false;
            int16_t conta = naPaginaSub;
            // The group's first sub-group key goes right after its loose products, so it counts on
            // from naPagina; later ones count on from the last sub-group key. With 30 keys a page
            // and 12 loose products, the first two sub-groups take keys 13 and 14.
            if (subAnterior.isEmpty()) {
                noFim = true;
                paginaSub = pagina;
                conta = naPagina;
            }
            naPaginaSub = int16_t(conta + 1);
            bool nova = false;
            // The page of sub-group keys is full: with 30 keys a page, the 31st goes to key 1 of
            // another page, and nova tells InserirProdutoFalso that this page is being opened.
            if (naPaginaSub > ProdutosPorPagina) {
                ++paginaSub;
                naPaginaSub = 1;
                nova = true;
            }
            // The returned row is kept in ultimaSub because the page it opens is settled only when
            // the sub-group's first product is placed. Those products start on a page after all
            // existing ones, hence NumeroPaginas() read after the insertion and naPagina back to
            // 0.
            ultimaSub = ObjEcraProduto.InserirProdutoFalso(sub, paginaSub, g, noFim, nova);
            pagina = int16_t(ObjEcraProduto.NumeroPaginas() + 1);
            naPagina = 0;
        }
        // Counts the key before placing the product. With 30 keys a page, the 31st product opens
        // the next page and becomes its key 1.
        if (++naPagina > ProdutosPorPagina) {
            ++pagina;
            naPagina = 1;
        }
        // pagina is final here, so the waiting sub-group key gets its target. Resetting ultimaSub
        // keeps the following products from moving that target when the sub-group runs over
        // several pages.
        if (ultimaSub > 0) {
            ObjEcraProduto.setPtPagina(ultimaSub, pagina);
            ultimaSub = 0;
        }
        QString nome;
        auto c = [&](const char* campo) { return rs.Text(QString::fromLatin1(campo)).trimmed(); };
        switch (p.TpDesignBtProd()) {
        case 1: nome = c("DescProduto"); break;
        case 2: nome = c("RefProduto"); break;
        case 3: nome = c("Obs1Produto"); break;
        case 4: nome = c("Obs2Produto"); break;
        case 5: nome = c("Obs3Produto"); break;
        case 6: nome = c("Obs4Produto"); break;
        case 7: nome = c("RefProduto") + QStringLiteral("\r\n") + c("DescProduto"); break;
        case 8: nome = QStringLiteral("«") + c("RefProduto") + QStringLiteral("»\r\n") + c("DescProduto"); break;
        case 9: nome = c("RefProduto") + QStringLiteral(" - ") + c("DescProduto"); break;
        case 10: nome = c("DescUsrProduto"); break;
        default: nome = texto; break;
        }
        // An empty choice falls back to the product's description. Layouts 8 and 9 never get here
        // empty, because their «» and dash remain after trimming.
        if (nome.trimmed().isEmpty()) nome = c("DescProduto");
        // A product that fails is reported inside produtoEcra and the load goes on with the next
        // line.
        produtoEcra(rs, pagina, g, nome, nivel, local1, local2);
        if (sub.isEmpty()) {
            paginaSub = pagina;
            naPaginaSub = naPagina;
        }
        subAnterior = sub;
        grupoAnterior = grupo;
    }
    return true;
}

// Turns one database row and its file line into a row of ObjEcraProduto. A composite (UsoInterno
// 2) also gets its components, read from ProdutoComposto into the row's Filhos, and its prices are
// the sums of theirs.
bool frmRecolha::produtoEcra(const db::Recordset& rs, int16_t pagina, int16_t grupo, const QString& nome, int16_t nivel,
                             int16_t local1, int16_t local2)
{
    try {
        const int moeda = config::empresa().MoedaBase;
        const config::ConfigBase& cb = config::configBase();
        // The decimals for rounding VAT follow the company's base currency; a value other than 1
        // or 2 rounds to whole units.
        const int casas = moeda == 2 ? DV2004RotinasBase::NumeroCasasDecimais(cb.VendasEuros)
                          : moeda == 1 ? DV2004RotinasBase::NumeroCasasDecimais(cb.VendasEscudos)
                                       : 0;
        const bool forca = posto().ForcaIVAPvp();
        clsEcraProduto::Produto p;
        p.Referencia = rs.Text("RefProduto").trimmed();
        p.UsoInterno = int16_t(prodNumero(rs.Text("InternoProduto")));
        p.Descricao = rs.Text("DescProduto").trimmed();
        p.CodIIva = rs.Text("CodIIvaProduto").trimmed();
        p.IdProduto = int32_t(prodNumero(rs.Text("IDProduto")));
        p.Esgotado = prodNumero(rs.Text("InopProduto")) != 0;
        p.Iva = DV2004RotinasBase::Valores().ModoProducao ? Currency() : taxaEmVigor(rs);
        const bool composto = p.UsoInterno == 2;
        // Pairs each price column with its VAT flag and destination fields. The two costs have no
        // flag column: a null inc counts as VAT not included, so they gain VAT whenever
        // ForcaIVAPvp is on.
        struct Nivel {
            const char* preco;
            const char* inc;
            Currency* destino;
            bool* ivaInc;
        } niveis[] = {{"PvpProduto", "PvpIvaInc", &p.Pvp1, &p.IvaInc1},
                      {"Pvp1Produto", "PvpIvaInc1", &p.Pvp2, &p.IvaInc2},
                      {"Pvp2Produto", "PvpIvaInc2", &p.Pvp3, &p.IvaInc3},
                      {"Pvp3Produto", "PvpIvaInc3", &p.Pvp4, &p.IvaInc4},
                      {"Pvp6Produto", nullptr, &p.Puc, &p.IvaIncPuc},
                      {"Pvp7Produto", nullptr, &p.Pmc, &p.IvaIncPmc}};
        for (const Nivel& n : niveis) {
            // A composite's own prices are ignored. They start at zero and are marked VAT
            // included, to match the component sums that ActualizarPrecos writes at the end.
            if (composto) {
                *n.destino = Currency();
                *n.ivaInc = true;
                continue;
            }
            const Currency preco = prodMoeda(rs, n.preco);
            const bool inc = n.inc && prodNumero(rs.Text(QString::fromLatin1(n.inc))) == 1;
            // With ForcaIVAPvp on, a price of 10.00 without VAT at 23% is kept as 12.30 and marked
            // as including it; with it off it stays 10.00 and unmarked. Price and flag must change
            // together, or the VAT would be added twice or left out.
            if (!inc && forca) {
                *n.destino = preco + ivaDe(preco, p.Iva, casas);
                *n.ivaInc = true;
            } else {
                *n.destino = preco;
                *n.ivaInc = inc;
            }
        }
        // Only observations that begin with ">" reach the order, without that sign: ">bem passado"
        // gives "bem passado". Others are left out.
        const QString obs = rs.Text("ObsProduto").trimmed();
        p.Observacoes = obs.startsWith(u'>') ? obs.mid(1) : QString();
        p.Confirmar = int16_t(prodNumero(rs.Text("OkQT")));
        p.Mensagem = int16_t(prodNumero(rs.Text("ComoMsg")));
        p.UsadoLinhaTexto = prodNumero(rs.Text("ComoLinhaTexto")) != 0;
        p.ComLotes = prodNumero(rs.Text("PapelariaProduto")) == 1;
        p.Nome = nome;
        p.TipoPreco = nivel;
        p.LocalImp1 = local1;
        p.LocalImp2 = local2;
        p.Pagina = pagina;
        p.Grupo = grupo;
        const int32_t n = ObjEcraProduto.InserirProduto(p);
        if (composto) {
            clsEcraProduto* filhos = ObjEcraProduto.Filhos(n);
            filhos->PrecoPosto = ObjEcraProduto.PrecoPosto;
            Currency t[6];
            // The cost aliases are not those of the main query: here Pvp5 is PMC and Pvp6 is PUC,
            // there Pvp6 is PUC and Pvp7 is PMC. The station's fragments name their columns
            // without a table, so each ST in them gets the prefix P. The order by line fixes the
            // order in which components are later sold.
            const db::Recordset c = ligacao().Query(
                QStringLiteral("SELECT P.IdProduto, P.RefProduto, P.DescProduto, L.QtProdutoComposto AS QT, P.PvpProduto AS Pvp1, "
                               "P.Pvp1Produto AS Pvp2, P.Pvp2Produto AS Pvp3, P.Pvp3Produto AS Pvp4, P.PMCProduto AS Pvp5, "
                               "P.PUCProduto AS Pvp6, P.PvpIvaInc AS Inc1, P.PvpIvaInc1 AS Inc2, P.PvpIvaInc2 AS Inc3, "
                               "P.PvpIvaInc3 AS Inc4, P.TIvaProduto, P.DtTxIva, P.TxIvaOld, %1 AS OkQT, %2 AS ComoMsg, "
                               "P.CodIIvaProduto FROM ProdutoComposto AS L INNER JOIN Produto AS P ON L.IdProdutoCompoe = P.IdProduto "
                               "WHERE L.IdProduto = ? ORDER BY L.Linha, L.IdProdComposto")
                    .arg(posto().SQLQuantidade().replace(QLatin1String("ST"), QLatin1String("P.ST")),
                         posto().SQLMensagem().replace(QLatin1String("ST"), QLatin1String("P.ST"))),
                {p.IdProduto});
            for (db::Recordset r = c; !r.Eof(); r.MoveNext()) {
                Currency q = prodMoeda(r, "QT");
                // A negative quantity counts as 1; zero stays zero and adds nothing to the sums.
                if (q < Currency()) q = 1;
                const Currency rc = taxaEmVigor(r);
                clsEcraProduto::Produto f;
                // The order of these pointers is the order of t and of the arguments of
                // ActualizarPrecos: the four selling prices, then Puc, then Pmc.
                Currency* precos[6] = {&f.Pvp1, &f.Pvp2, &f.Pvp3, &f.Pvp4, &f.Puc, &f.Pmc};
                for (int k = 0; k < 4; ++k) {
                    // Components are kept with VAT whatever ForcaIVAPvp says, since their rates
                    // may differ and a sum of mixed bases would mean nothing. This is why all
                    // their flags are set to true further down.
                    const Currency v = prodMoeda(r, QStringLiteral("Pvp%1").arg(k + 1).toLatin1().constData());
                    *precos[k] = prodNumero(r.Text(QStringLiteral("Inc%1").arg(k + 1))) == 0 ? v + ivaDe(v, rc, casas) : v;
                }
                f.Pmc = prodMoeda(r, "Pvp5") + ivaDe(prodMoeda(r, "Pvp5"), rc, casas);
                f.Puc = prodMoeda(r, "Pvp6") + ivaDe(prodMoeda(r, "Pvp6"), rc, casas);
                // Runs once all six prices of the component are filled. Two units at 1.23 and one
                // at 0.80 make a composite price of 3.26.
                for (int k = 0; k < 6; ++k) t[k] = t[k] + *precos[k] * q;
                f.IdProduto = int32_t(prodNumero(r.Text("IdProduto")));
                f.Referencia = r.Text("RefProduto").trimmed();
                f.Descricao = r.Text("DescProduto").trimmed();
                // The component takes the key name, price level, print places, page and group from
                // the composite's file line, while reference, description, rate and question flags
                // are its own.
                f.Nome = nome;
                f.TipoPreco = nivel;
                f.Iva = rc;
                f.IvaInc1 = f.IvaInc2 = f.IvaInc3 = f.IvaInc4 = f.IvaIncPuc = f.IvaIncPmc = true;
                f.LocalImp1 = local1;
                f.LocalImp2 = local2;
                f.Confirmar = int16_t(prodNumero(r.Text("OkQT")));
                f.Mensagem = int16_t(prodNumero(r.Text("ComoMsg")));
                f.UsadoLinhaTexto = p.UsadoLinhaTexto;
                f.Pagina = pagina;
                f.Grupo = grupo;
                f.CodIIva = r.Text("CodIIvaProduto").trimmed();
                filhos->InserirProduto(f);
            }
            ObjEcraProduto.setComtexto(n, CarregaImagemProduto(rs.Text("ImagemProduto").trimmed(), n));
            // Only now are the sums complete; until this call the composite's row holds zero
            // prices.
            ObjEcraProduto.ActualizarPrecos(n, t[0], t[1], t[2], t[3], t[4], t[5]);
        } else {
            ObjEcraProduto.setComtexto(n, CarregaImagemProduto(rs.Text("ImagemProduto").trimmed(), n));
        }
        return true;
    } catch (const std::exception& e) {
        // The error stays with this product, so one bad row does not stop the whole screen from
        // loading.
        DV2004RotinasBase::MostraErro(QStringLiteral("CARREGAR PRODUTO"), -1, QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// Gives the row its picture and tells whether the key also shows its name. A product without a
// loadable picture gets the base one, or none, and always shows its name, because the key would
// otherwise say nothing.
bool frmRecolha::CarregaImagemProduto(const QString& ficheiro, int32_t indice)
{
    if (!ficheiro.trimmed().isEmpty()) {
        // Counts the attempts, so a file that fails to load is included.
        ++ImagensCarregadas;
        QPixmap px;
        if (px.load(QDir(config::configBase().DirImagens).filePath(ficheiro.trimmed()))) {
            imgCtr.push_back(px);
            // The row keeps a pointer into imgCtr. The container must therefore leave its earlier
            // elements in place when it grows, and must not be emptied while rows still point to
            // them.
            ObjEcraProduto.setImagem(indice, &imgCtr.back());
            ObjEcraProduto.setComtexto(indice, posto().ProdutoImgText());
            return posto().ProdutoImgText();
        }
    }
    ObjEcraProduto.setImagem(indice, ImgBaseProd.isNull() ? nullptr : &ImgBaseProd);
    ObjEcraProduto.setComtexto(indice, true);
    return true;
}

// ---- pages ---------------------------------------------------------------------------------

void frmRecolha::MostraPaginaProdutos(short pagina)
{
    // Nothing can be painted until the object that manages the keys exists.
    if (!ObjGerePagProduto) return;
    // As the table pages: a failed read ends the painting with the error dialog.
    try {
        pintaPaginaProdutos(pagina);
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO MOSTRAR PÁGINA DE PRODUTOS"), -1, QString::fromLocal8Bit(e.what()));
    }
}

// Paints one page: brings the group combo into line, reads the sold-out marks, fills the keys from
// the page's rows, then sets the arrows. It relies on the rows of a page being consecutive in
// ObjEcraProduto.
void frmRecolha::pintaPaginaProdutos(short pagina)
{
    const clsPostoVenda& p = posto();
    ClsGerePagProduto& g = *ObjGerePagProduto;
    const quint32 fundo = corTouch(50);
    g.setBackColor(fundo);
    g.EsgotadoColor = corTouch(15);
    g.Bordas = p.Contorno(0) > 0;
    frFicha->setBackColor(fundo);
    frAtalhos->setBackColor(fundo);
    PagAtalhos->setBackColor(fundo);
    for (widgets::HotButton2a* b : {btGrupoFam, BtFamiliaAnt, BtFamiliaSeg, BtPagAnt, BtPagSeg}) {
        b->setBackColor(fundo);
        b->setHotBackColor(fundo);
        b->setDownBackColor(fundo);
        b->setDisabledBackColor(fundo);
    }
    const int16_t grupo = ObjEcraProduto.IndiceGrupoPagina(pagina);
    if (ObjEcraProduto.IndiceGrupoPagina(PaginaProdActual) != grupo || EcrComboProd->currentIndex() != grupo) {
        // The page may belong to another group, as when paging past the end of one. With the flag
        // off, a combo change that reaches EcrComboProd_Click paints nothing; with it on, that
        // would jump to the group's first page instead of the one asked for.
        ComboProdActivo = false;
        if (grupo < EcrComboProd->count()) EcrComboProd->setCurrentIndex(grupo);
        btGrupoFam->setTextValue(EcrComboProd->currentText());
        ComboProdActivo = true;
    }
    // A shortcut's tag holds a group index, so the border marks the shortcut of the group on show.
    if (!p.VerV2012())
        for (short i = 0; i < frAtalhos->CountBotoes(); ++i)
            frAtalhos->setBotaoBordasVisible(i, prodNumero(frAtalhos->BotaoTag(i)) == EcrComboProd->currentIndex());
    PagProdutos->hide();
    // Set before the two loops below, which compare each row's page with PaginaProdActual.
    PaginaProdActual = pagina;
    const short n = g.CountBotoes();
    // The page's sold-out marks in one read, not one a button.
    QList<int32_t> ids;
    {
        // Walks the same rows as the painting loop, with the same stop conditions. Rows with a
        // target page are sub-group keys and have no product whose mark could be read.
        short k = 0;
        for (int32_t r = ObjEcraProduto.IndicePrimeiroPagina(pagina); r > 0 && ObjEcraProduto.Pagina(r) == PaginaProdActual && k < n;
             ++r, ++k)
            if (ObjEcraProduto.PtPagina(r) <= 0) ids << ObjEcraProduto.IdProduto(r);
    }
    const QSet<int32_t> esgotados = ContaMesa::ProdutosEsgotados(ligacao(), ids);
    short k = 0;
    for (int32_t r = ObjEcraProduto.IndicePrimeiroPagina(pagina); r > 0 && ObjEcraProduto.Pagina(r) == PaginaProdActual && k < n;
         ++r, ++k) {
        g.BotaoVisible(k, true);
        // The tag ties the key to its row; registaProdutoMesa reads it back to know which product
        // was pressed.
        g.setBotaoTag(k, QString::number(r));
        if (ObjEcraProduto.PtPagina(r) > 0) {
            g.BotaoTexto(k, ObjEcraProduto.nome(r));
            g.BtImagem(k, ImgBaseSubGr.isNull() ? nullptr : &ImgBaseSubGr);
            if (p.BtGrupoAtalho()) g.BotaoColor(k, corTouch(16));
            g.BotaoBordasVisible(k, false);
        } else {
            // The name is left off only when the picture is meant to stand alone.
            g.BotaoTexto(k, ObjEcraProduto.Comtexto(r) ? ObjEcraProduto.nome(r) : QString());
            // Keys are reused from page to page, so a key that was a sub-group on the last page
            // must lose that colour here.
            if (p.BtGrupoAtalho()) g.BotaoColorRestore(k);
            // Replaces the mark set at load time with what the database says now, so a product
            // marked at another station shows its border at the next painting.
            ObjEcraProduto.setEsgotado(r, esgotados.contains(ObjEcraProduto.IdProduto(r)));
            g.BotaoBordasVisible(k, ObjEcraProduto.Esgotado(r));
            g.BtImagem(k, p.VerImagensProduto() ? ObjEcraProduto.Imagem(r) : nullptr);
        }
    }
    // With 12 rows on a page of 30 keys, keys 12 to 29 are hidden; otherwise they would keep the
    // products of the page shown before.
    for (; k < n; ++k) g.BotaoVisible(k, false);
    PagProdutos->setVisible(p.VerV2012());
    frBase->setVisible(!p.VerV2012());
    const int gi = EcrComboProd->currentIndex(), gn = EcrComboProd->count();
    const int32_t np = ObjEcraProduto.NumeroPaginas();
    EcrNumPag->setText(QStringLiteral("%1 / %2").arg(PaginaProdActual).arg(np));
    BtFamiliaAnt->setEnabled(gi > 0);
    BtPagAnt->setEnabled(PaginaProdActual > 1);
    BtFamiliaSeg->setEnabled(gi < gn - 1);
    BtPagSeg->setEnabled(PaginaProdActual < np);
    EcrComboProd->setEnabled(gn > 1);
    btGrupoFam->setTextValue(EcrComboProd->currentText());
    ObjMesas.setProdutosMesaActual(PaginaProdActual);
}

// The handler is called directly because Qt signals no change when the index is already the
// current one; choosing the same group again must still return to its first page.
void frmRecolha::SeleccionaGrupoProduto(int i)
{
    EcrComboProd->setCurrentIndex(i);
    EcrComboProd_Click();
}

void frmRecolha::EcrComboProd_Click()
{
    FechaMenuOpcoes(false);
    btGrupoFam->setTextValue(EcrComboProd->currentText());
    // The caption is updated even while the combo is being filled or brought into line; only the
    // change of page is held back.
    if (!ComboProdActivo) return;
    const int g = EcrComboProd->currentIndex();
    // An empty combo has index -1, which must not be used on the vector.
    if (g < 0 || g >= int(PaginaInicialGrupoProd.size())) return;
    PaginaProdActual = PaginaInicialGrupoProd[size_t(g)];
    MostraPaginaProdutos(PaginaProdActual);
}

void frmRecolha::PaginaProdutoAnterior()
{
    FechaMenuOpcoes(true);
    // Pages are numbered through all groups, so going back from a group's first page enters the
    // one before it, and the painting moves the combo along.
    if (PaginaProdActual > 1) MostraPaginaProdutos(int16_t(PaginaProdActual - 1));
    else BtPagAnt->setEnabled(false);
}

void frmRecolha::PaginaProdutoSeguinte()
{
    FechaMenuOpcoes(true);
    if (PaginaProdActual < ObjEcraProduto.NumeroPaginas()) MostraPaginaProdutos(int16_t(PaginaProdActual + 1));
    else BtPagSeg->setEnabled(false);
}

void frmRecolha::GrupoProdutoAnterior()
{
    FechaMenuOpcoes(true);
    MinutosInactivo = 0;
    // The move ends in SeleccionaGrupoProduto, so a group reached by its arrow opens on its first
    // page, unlike one reached by paging.
    moveGrupo(EcrComboProd, -1, ComboProdActivo, BtFamiliaAnt, BtFamiliaSeg, [this](int g) { SeleccionaGrupoProduto(g); });
}

void frmRecolha::GrupoProdutoSeguinte()
{
    FechaMenuOpcoes(true);
    MinutosInactivo = 0;
    moveGrupo(EcrComboProd, 1, ComboProdActivo, BtFamiliaAnt, BtFamiliaSeg, [this](int g) { SeleccionaGrupoProduto(g); });
}

// ---- a key press ---------------------------------------------------------------------------

void frmRecolha::TeclaProduto(short botao, long linha)
{
    if (posto().EstrelaON()) {
        Estrela->show();
        Estrela->raise();
    }
    // A row with a target page is a sub-group key: it only opens that page and sells nothing.
    if (ObjEcraProduto.PtPagina(int32_t(linha)) > 0) MostraPaginaProdutos(ObjEcraProduto.PtPagina(int32_t(linha)));
    else RegistaProdutoMesa(botao);
    Estrela->hide();
    update();
}

Currency frmRecolha::precoEspecialCliente(int32_t cliente, int32_t produto, Currency* desconto)
{
    // Cleared first so that the caller gets zero, not an old value, when the customer has no
    // special terms. Price and discount are independent: a zero price with a discount means the
    // discount applies to the normal price.
    if (desconto) *desconto = Currency();
    clsProduto prod;
    preparaProdutoCliente(prod, 1);
    prod.ClienteID = cliente;
    const platform::ResultadoDe<bool> achou = base::repeteEmConflito([&] { return prod.PesquisaID(produto, false); });
    // Not found is no special price; a lookup that failed must not sell at the list price.
    if (!achou) throw db::DbError(-1, achou.resultado().paraRegisto(), {}, achou.resultado());
    if (!achou.valor()) return {};
    if (desconto) *desconto = Currency::fromDouble(prod.Desc1Especial);
    return Currency::fromDouble(prod.PvpEspecial);
}

void frmRecolha::RegistaProdutoMesa(short botao)
{
    // A plain key on PostgreSQL is one round trip: the mark and the limit are read by the
    // insert itself. What that statement cannot settle (a refusal and its message, a dialog, a
    // composite) is left untouched for the road that reads them first.
    if (!ContaMesa::TeclaNumaLeitura(ligacao()) || !registaProdutoMesa(botao, true)) registaProdutoMesa(botao, false);
}

// Returns false only on the one-read road, and only where no line was added and no message shown,
// so RegistaProdutoMesa can start again on the full road. True means the key is settled, be it
// sold, refused with a message, cancelled or failed.
bool frmRecolha::registaProdutoMesa(short botao, bool umaLeitura)
{
    if (ObjMesas.MesaCredito()) {
        if (umaLeitura) return false;
        MostraMsgBox(QStringLiteral("Conta é referente a um crédito. Não pode acrescentar linhas..."), 0, QString());
        return true;
    }
    const clsPostoVenda& p = posto();
    users::cls2004UserFact& u = users::userFact();
    bool aAdicionar = false;
    try {
        MinutosInactivo = 0;
        const int32_t r = prodNumero(ObjGerePagProduto->BotaoTag(botao));
        const int32_t idProduto = ObjEcraProduto.IdProduto(r);
        // On the one-read road estado is left as constructed: the sold-out mark and the document
        // limit are weighed by InserirLinhaTecla, which for that reason also receives the user's
        // right 325.
        ContaMesa::EstadoTecla estado;
        if (!umaLeitura) {
            estado = ContaMesa::LeEstadoTecla(ligacao(), idProduto, p.DocID());
            ObjGerePagProduto->BotaoBordasVisible(botao, estado.esgotado);
        }
        const bool esgotado = estado.esgotado;
        const QString desc = palavraConta();
        // Must precede the checks below, which use IndiceActual() as an index.
        if (ObjMesas.IndiceActual() < 0) {
            if (umaLeitura) return false;
            MostraMsgBox(QStringLiteral("TEM DE SELECCIONAR MESA"), 0, QString());
            return true;
        }
        if (!ObjMesas.MesaActiva()) {
            if (umaLeitura) return false;
            MostraMsgBox(desc + QStringLiteral(" BLOQUEAD") + artigo()
                             + (ObjMesas.Bloqueada(ObjMesas.IndiceActual()) == 1 ? QStringLiteral(" NO SISTEMA CENTRAL")
                                                                                  : QStringLiteral(" PELO UTILIZADOR")),
                         64, windowTitle());
            return true;
        }
        if (esgotado && !u.StatusProp(325)) {
            MostraMsgBox(QStringLiteral("PRODUTO BLOQUEADO"), 64, windowTitle());
            return true;
        }
        if (!ObjMesas.UsaMesaActual(u.CODIGO)) {
            if (umaLeitura) return false;
            MostraMsgBox(QStringLiteral("EST") + (IndiceTipoConta == 0 ? QStringLiteral("A ") : QStringLiteral("E ")) + desc
                             + QStringLiteral(" PERTENCE A OUTRO UTILIZADOR"),
                         64, windowTitle());
            return true;
        }
        // A zero rate is accepted only with an exemption code, and a product with neither is not
        // sold.
        if (ObjEcraProduto.Iva(r).isZero() && ObjEcraProduto.CodIIva(r).trimmed().isEmpty()) {
            if (umaLeitura) return false;
            MostraMsgBox(QStringLiteral("PRODUTO SEM IVA E SEM CÓDIGO DE ISENÇÃO DE IVA"), 64, windowTitle());
            return true;
        }

        const QString conta = ObjMesas.MesaActual();
        // Two price levels are at work: nivel belongs to the table and prices a simple product,
        // while tipo comes from the product's file line and prices the components of a composite.
        const int16_t nivel = ObjMesas.TipoPreco(ObjMesas.IndiceActual());
        const QString descricao = ObjEcraProduto.DESCRICAO(r);
        // No price at the table's level (-1) is no price: the operator types it, as the
        // customer pays it (VAT included).
        const bool semPreco = ObjEcraProduto.PrecoPVP(r, nivel) < Currency();
        // A missing price becomes zero, and a zero price is one of the conditions that open the
        // quantity screen below, where it can be typed.
        const Currency preco = std::max(ObjEcraProduto.PrecoPVP(r, nivel), Currency());
        const int16_t tipo = ObjEcraProduto.TipoPreco(r);
        const bool ivaInc = semPreco || ObjEcraProduto.IvaIncPVP(r, nivel);
        const Currency taxa = ObjEcraProduto.Iva(r);
        const bool mensagem = ObjEcraProduto.Mensagem(r);
        const int casasPvp = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().PvpFormato);
        const int casasVendas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
        Currency liquido, bruto, desconto;
        Currency valorLimite; // what the document's limit weighs
        QString obs, descLinha = descricao;
        int32_t lote = 0;

        // A message line carries text only: quantity and price are zero, and the quantity screen,
        // special prices and limits are all skipped.
        if (mensagem) {
            QtLinha = Currency();
        } else {
            // The customer's special price and discount, on every road of the key as at the counter.
            const int32_t cliente = ObjMesas.ClienteMesaActual() != 0 ? ObjMesas.ClienteMesaActual() : ObjMesas.IdClienteMesaActual();
            const bool dialogo = preco.isZero() || (p.UsoLotes() && ObjEcraProduto.ComLotes(r)) || p.UsoEcraQT()
                                 || ObjEcraProduto.ConfirmaQt(r);
            // Leaves before the customer's special price is looked up, so the full road does not
            // read it a second time.
            if (dialogo && umaLeitura) return false;
            Currency descEspecial;
            const Currency especial =
                p.PrecoDescCliente() && cliente > 0 ? precoEspecialCliente(cliente, idProduto, &descEspecial) : Currency();
            if (dialogo) {
                // Stations without the 2012 screens take the older layout of the quantity screen.
                std::unique_ptr<FrmQt2012> ecra = p.VerV2012() ? std::make_unique<FrmQt2012>(this) : std::make_unique<FrmQtProduto>(this);
                FrmQt2012& q = *ecra;
                q.desconto = p.AutorizaDescontos();
                q.MostraLotes = p.UsoLotes() && ObjEcraProduto.ComLotes(r);
                q.ProdutoID = idProduto;
                q.EntidadeID = cliente;
                q.QtProvisoria = ObjEcraProduto.ConfirmaQt(r);
                q.Confirmar = false;
                q.Observacoes = ObjEcraProduto.Observacoes(r);
                // Both start equal, so a difference after the screen closes means the operator
                // changed the mark.
                q.bEsgotadoEntrada = q.bEsgotadoSaida = esgotado;
                q.ForcaQuantidade = false;
                q.MyTitle = descricao;
                q.bAceitaZero = false;
                q.vQuant = QStringLiteral("0");
                q.vPreco = especial > Currency() ? especial : preco;
                q.vDesconto = descEspecial > Currency() ? descEspecial : Currency();
                q.IvaInc = ivaInc;
                q.IvaTaxa = taxa;
                q.MostraPreco = tipo == 5 || p.MostraPrecos();
                // A composite's price cannot be edited, because its lines are priced from the
                // components and a typed price would go nowhere.
                q.EditaPreco = (tipo == 5 || u.StatusProp(326)) && ObjEcraProduto.UsoInterno(r) != 2;
                q.UsaNotas = p.NotasProduto();
                q.NotasProduto = QString();
                q.WorkOff = false;
                q.Balanca = balanca_.get();
                if (!p.VerV2012()) q.MostraEcra(); // the older screen is filled before it shows
                modal(q);
                if (q.vBtCancela) {
                    ActivaBotaoPagar();
                    return true;
                }
                // Changing the sold-out mark is an action of its own: the mark is saved and shown,
                // and no line is added even if a quantity was typed.
                if (q.bEsgotadoSaida != q.bEsgotadoEntrada) {
                    ContaMesa::MarcaEsgotado(ligacao(), idProduto, q.bEsgotadoSaida);
                    ObjEcraProduto.setEsgotado(r, q.bEsgotadoSaida);
                    ObjGerePagProduto->BotaoBordasVisible(botao, q.bEsgotadoSaida);
                    ActivaBotaoPagar();
                    return true;
                }
                QtLinha = DV2004RotinasBase::TextoParaMoeda(q.vQuant);
                obs = q.Observacoes;
                descLinha = descricao + obs;
                bruto = q.vPreco;
                desconto = q.vDesconto;
                lote = q.LoteID;
                // Here the note takes the place of the description instead of following it. It
                // applies only without a lot and when the product has no observations of its own.
                // obs is then emptied so that the same text is not sent twice, as description and
                // as observation.
                if (!obs.isEmpty() && lote <= 0 && ObjEcraProduto.Observacoes(r).trimmed().isEmpty() && p.NotasSubDE()
                    && q.UsaNotas) {
                    descLinha = obs;
                    obs.clear();
                }
            } else {
                QtLinha = 1;
                bruto = especial > Currency() ? especial : preco;
                desconto = descEspecial > Currency() ? descEspecial : Currency();
            }
            if (umaLeitura) {
                // The limit is the statement's: here only what refuses whatever the limit.
                const std::optional<Currency> v = ContaMesa::ValorLinhaLimite(QtLinha, bruto, desconto, ivaInc, taxa, casasVendas);
                // The zero passed as the limit leaves only the refusals that do not depend on it.
                // Any refusal goes to the full road, which can show the reason.
                if (!v || !ContaMesa::RecusaValoresLinha(QtLinha, bruto, desconto, ivaInc, taxa, Currency(), casasVendas).isEmpty())
                    return false;
                valorLimite = *v;
            } else if (!valoresLinhaAceites(QtLinha, bruto, desconto, ivaInc, taxa, estado.maximoDocumento)) {
                ActivaBotaoPagar();
                return true;
            }
            // The discount is a percentage: 15 becomes 0.15, so 10.00 turns into 8.50. The unit
            // price is rounded before it is multiplied by the quantity, so that the line adds up
            // from the price shown.
            liquido = platform::arredonda(bruto * (Currency(1) - Currency::fromRaw(desconto.raw() / 100)), casasPvp, platform::Rounding::HalfUp);
            // The account's maximum value.
            const Currency maximo = ObjMesas.MaximoMesaActual();
            // A maximum of zero means none. The line is weighed with VAT and added to the
            // account's total: with a maximum of 50.00 and 48.50 on the account, a line of 1.50 is
            // accepted and one of 1.51 is refused.
            if (maximo > Currency()) {
                Currency valor = QtLinha * liquido;
                if (!ivaInc) valor = valor + ivaDe(valor, taxa, casasVendas);
                const Currency novo = LerTotal(0) + platform::arredonda(valor, casasVendas, platform::Rounding::HalfUp);
                if (novo > maximo) {
                    if (umaLeitura) return false;
                    MostraMsgBox((p.UsaMesas() ? desc : QStringLiteral("CONTA")) + QStringLiteral(" ULTRAPASSOU O VALOR MÁXIMO PERMITIDO"),
                                 64, windowTitle());
                    ActivaBotaoPagar();
                    return true;
                }
            }
        }

        // A composite makes several lines in one transaction, which the single statement does not
        // do.
        if (umaLeitura && ObjEcraProduto.UsoInterno(r) == 2) return false;
        aAdicionar = true;
        const bool manuais = p.PedidosManuais();
        int32_t linhaNova = 0; // the one line a plain key made
        ContaMesa::LinhaNova lida;
        bool comLida = false; // lida holds the line as the grid is to show it
        if (ObjEcraProduto.UsoInterno(r) == 2) {
            clsEcraProduto* c = ObjEcraProduto.Filhos(r);
            c->PrecoPosto = ObjEcraProduto.PrecoPosto;
            bool semPreco = false;
            // One component without a price stops the whole composite, before any transaction is
            // opened.
            for (int32_t j = 1; j <= c->TotalProdutos(); ++j) semPreco = semPreco || c->PrecoPVP(j, tipo) < Currency();
            if (c->TotalProdutos() < 1) {
                MostraMsgBox(QStringLiteral("COMPOSTO VAZIO"), 0, QString());
            } else if (semPreco) { // a component without a price at the level: none goes in
                MostraMsgBox(QStringLiteral("PRODUTO SEM PREÇO DEFINIDO"), 0, QString());
            } else {
                // The components go in together or not at all.
                struct Enviar {
                    ContaMesa::LinhaPedido l;
                    int32_t id;
                };
                // Holds the inserted lines until the commit. Printing inside the loop could send
                // the kitchen a ticket for lines that a later failure undoes.
                std::vector<Enviar> enviar;
                db::Transaccao t(ligacao());
                if (!t.ok()) ligacao().throwLastError();
                for (int32_t j = 1; j <= c->TotalProdutos(); ++j) {
                    ContaMesa::LinhaPedido l;
                    l.conta = conta;
                    l.referencia = c->Referencia(j).trimmed();
                    l.quantidade = QtLinha;
                    l.preco = l.precoTabela = c->PrecoPVPIva(j, tipo);
                    l.ivaIncluido = true;
                    l.taxaIva = c->Iva(j);
                    l.descricao = c->DESCRICAO(j).trimmed();
                    l.mensagem = c->Mensagem(j) ? 1 : 0;
                    l.local1 = c->LocalImp1(j);
                    l.local2 = c->LocalImp2(j);
                    l.confirmar = c->ConfirmaQt(j) ? 1 : 0;
                    l.codIsencao = ObjEcraProduto.CodIIva(r);
                    const int32_t id = InserirLinhaPedido(l);
                    if (id > 0) enviar.push_back({l, id});
                    if (id > 0) prodVisorLinha(*visor_, l);
                }
                if (!t.Commit()) ligacao().throwLastError();
                for (const Enviar& e : enviar) {
                    // These fields are set again for each line before its ticket, so that they
                    // describe the component being printed and not the one before.
                    RefProdutoLinha = e.l.referencia;
                    LocalImpLinha1 = e.l.local1;
                    LocalImpLinha2 = e.l.local2;
                    if (!manuais)
                        ImprimePedidoLinha(e.l.referencia, e.l.descricao, QString(), QtLinha, e.l.preco, e.l.local1, e.l.local2, e.id);
                }
            }
        } else {
            RefProdutoLinha = ObjEcraProduto.Referencia(r).trimmed();
            LocalImpLinha1 = ObjEcraProduto.LocalImp1(r);
            LocalImpLinha2 = ObjEcraProduto.LocalImp2(r);
            ContaMesa::LinhaPedido l;
            l.conta = conta;
            l.referencia = RefProdutoLinha;
            l.quantidade = QtLinha;
            // preco is already net of the discount and precoTabela keeps the price before it;
            // desconto only records the percentage and must not be taken off preco again.
            l.preco = mensagem ? Currency() : liquido;
            l.desconto = desconto;
            l.precoTabela = mensagem ? Currency() : bruto;
            l.ivaIncluido = ivaInc;
            l.taxaIva = taxa;
            l.descricao = descLinha;
            l.mensagem = mensagem ? 1 : 0;
            l.observacoes = obs;
            l.local1 = LocalImpLinha1;
            l.local2 = LocalImpLinha2;
            l.confirmar = ObjEcraProduto.ConfirmaQt(r) ? 1 : 0;
            l.lote = lote;
            l.codIsencao = ObjEcraProduto.CodIIva(r);
            int32_t id = 0;
            if (umaLeitura) {
                std::optional<ContaMesa::TeclaLida> t = ContaMesa::InserirLinhaTecla(
                    ligacao(), l, u.CODIGO, idProduto, p.DocID(), u.StatusProp(325), valorLimite, casasVendas);
                // No line was made, so the display, the ticket and the grid are untouched and the
                // full road can repeat the key from the start.
                if (!t || t->id <= 0) return false;
                ObjGerePagProduto->BotaoBordasVisible(botao, t->esgotado);
                id = t->id;
                lida = std::move(t->nova);
                // A kitchen ticket marks the line sent: the grid then reads it after the ticket.
                comLida = manuais || (l.local1 <= 0 && l.local2 <= 0);
            } else {
                id = InserirLinhaPedido(l);
            }
            if (id > 0) prodVisorLinha(*visor_, l);
            // The ticket needs the new line's id, so it can only follow the insertion. With manual
            // orders nothing is printed at the key press.
            if (id > 0 && !manuais) ImprimePedidoLinha(l.referencia, l.descricao, l.observacoes, l.quantidade, l.preco, l.local1, l.local2, id);
            linhaNova = id;
        }
        // A simple product adds just its own line to the grid, from the data already read when
        // comLida allows. After a composite, or when no line came back, the whole account is
        // loaded again.
        if (linhaNova > 0) MostraLinhaNova(conta, linhaNova, comLida ? &lida : nullptr);
        else CarregaContaMesa(conta, false, true);
    } catch (const std::exception& e) {
        // What failed, the cause in Portuguese first (a locked database, a full disk), the
        // engine's own text after it.
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        const QString texto = d ? d->description() : QString::fromUtf8(e.what());
        MostraMsgBox(QStringLiteral("FALHA AO ACTUALIZAR PRODUTO:\n") + platform::comCausa(platform::causaTexto(texto), texto), 16, QString());
        // True on the one-read road as well: the failure may have come after the line was written,
        // for instance while printing, and a second pass could add it twice.
        return true;
    }
    ActivaBotaoPagar();
    // Reached only when the key got past all the refusals, since those return earlier with
    // aAdicionar still false.
    if (p.POSLigado() && aAdicionar) sessao().ActivarSessao(2);
    return true;
}
