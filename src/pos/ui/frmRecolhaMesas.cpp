// The tables screen of the sale screen: the station's tables loaded into ObjMesas (counter or
// list mode), their pages with each table's open total and state colour, closing and
// reopening the current table, and the choice of the current table.
#include "pos/ui/frmRecolha.h"

#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/LinhasPorChave.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "platform/Val.h"
#include "pos/ContaMesa.h"
#include "pos/buttonlists/FicheiroBotoes.h"
#include "pos/clsSessao.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/ImagensRecolha.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVFrame.h"
#include "widgets/DVPainelBts.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>

using widgets::corTouch;
using RotinasPosto::MostraMsgBox;

namespace {

// The numeric value of a text as the settings files give numbers (leading digits; 0 else).
int mesaNumero(const QString& t) { return int(platform::Val(t)); }

// The columns of a table's row: what the tables screen needs of the table, its location and
// its customer; `ocupada` gives OcupadaMesa, the code of one of its lines (or NULL).
QString colunasMesa(const db::cls2004MotorSQL& m, const QString& ocupada, const QString& juntaLinhas)
{
    // Two arg() calls fill the eleven places: the first takes %1 to %9, the second %10 and %11, so
    // a new column means renumbering and moving its argument too. The defaults matter to the
    // callers: a table with no location reads as LocalActivo 1 and so stays listed, and a missing
    // customer, limit or customer request reads as 0. DonoMesa takes the location's USERMESA first
    // and the table's own only when that one is blank.
    return QStringLiteral("SELECT BM.CodMesa AS CodigoMesa, BM.AbrevMesa, BM.DescMesa, BM.BloqueadaMesa, BM.ImgMesa, %1 AS OcupadaMesa, "
                          "%2 AS LocalActivo, BM.EnganoMesa, BM.TPvpMesa AS PvpMesa, %3 AS PvpLocal, "
                          "CASE WHEN RTRIM(%4) <> '' THEN %4 ELSE %5 END AS DonoMesa, "
                          "%6 AS ClienteMesa, %7 AS vMaximo, %8 AS PedeCliente, %9 AS NomeCli, %10 AS CodigoCli "
                          "FROM Mesa AS BM %11"
                          "LEFT JOIN Localizacao AS L ON BM.IdLocalizacao = L.IdLocalizacao "
                          "LEFT JOIN Cliente AS E ON BM.IdEntidade = E.IdEntidade ")
        .arg(ocupada, m.IsNull(QStringLiteral("L.ActivaLocalizacao"), QStringLiteral("1")),
             m.IsNull(QStringLiteral("L.TPvpLocalizacao"), QStringLiteral("0")),
             m.IsNull(QStringLiteral("L.USERMESA"), QStringLiteral("''")),
             m.IsNull(QStringLiteral("BM.USERMESA"), QStringLiteral("''")),
             m.IsNull(QStringLiteral("BM.IdEntidade"), QStringLiteral("0")),
             m.IsNull(QStringLiteral("BM.MaximoMesa"), QStringLiteral("0")),
             m.IsNull(QStringLiteral("BM.PedeCliMesa"), QStringLiteral("0")),
             m.IsNull(QStringLiteral("E.NomeEntidade"), QStringLiteral("''")))
        .arg(m.IsNull(QStringLiteral("E.CodEntidade"), QStringLiteral("''")), juntaLinhas);
}

// One table's row.
db::Recordset consultaMesa(db::Connection& cn, const QString& codigo)
{
    // The join gives a row for each order line of the table, hence the limit of one: any of them
    // answers whether the table is occupied. With no lines the left join still gives the table's
    // row, with OcupadaMesa NULL; an unknown code gives an empty Recordset.
    return cn.Query(colunasMesa(cn.motor(), QStringLiteral("MP.CodMesa"),
                                QStringLiteral("LEFT JOIN MesaPedidoLinha AS MP ON BM.CodMesa = MP.CodMesa "))
                        + QStringLiteral("WHERE BM.CodMesa = ?") + cn.motor().Limit(1),
                    {codigo});
}

// The rows of every table a screen lists, a few hundred a statement, not one a table.
class MesasLidas {
public:
    // The occupied test is a sub-select here, not the join of consultaMesa, so that a table gives
    // one row however many lines it has; a row limit would cut the whole batch. The statement
    // stops at the column name because LinhasPorChave completes the condition with the codes, and
    // CodigoMesa is the result column that matches rows back to them.
    MesasLidas(db::Connection& cn, const QStringList& codigos)
        : cn_(cn),
          lidas_(cn, colunasMesa(cn.motor(), QStringLiteral("(SELECT MIN(MP.CodMesa) FROM MesaPedidoLinha AS MP WHERE MP.CodMesa = BM.CodMesa)"), {})
                         + QStringLiteral("WHERE BM.CodMesa"),
                 codigos, QStringLiteral("CodigoMesa"))
    {
    }
    db::Recordset de(const QString& codigo)
    {
        // A code the batch has no row for is asked for alone, so the caller gets a Recordset
        // either way and tells an unknown table by isEmpty().
        std::optional<db::Recordset> rs = lidas_.linha(codigo);
        return rs ? std::move(*rs) : consultaMesa(cn_, codigo);
    }

private:
    db::Connection& cn_;
    db::LinhasPorChave lidas_;
};

} // namespace

// ---- loading -------------------------------------------------------------------------------

void frmRecolha::CarregaMesas()
{
    clsPostoVenda& p = posto();
    // The old tables go first: the indices, pages and places given below are counted from an empty
    // list.
    ObjMesas.Limpar();
    ObjMesas.MesaImgText = p.MesaImgText();
    IndiceTipoConta = sessao().CfgMesa ? 0 : 1;
    PaginaInicialGrupo.clear();
    ObjGereMesas->VerV2012 = p.VerV2012();
    // PaginaInicialGrupo is read by the combo's position, so it is sized from the combo's count
    // after the item is added. The result is the position of the new group, which each of its
    // tables keeps as its group number.
    auto novoGrupo = [&](const QString& nome, int16_t pagina) {
        EcrComboMesa->addItem(nome);
        PaginaInicialGrupo.resize(size_t(EcrComboMesa->count()));
        PaginaInicialGrupo.back() = pagina;
        return int16_t(EcrComboMesa->count() - 1);
    };
    // While this is false EcrComboMesa_Click leaves the page alone, so filling the combo cannot
    // paint a page from a half-loaded list.
    ComboMesaActivo = false;
    if (!p.UsaMesas()) {
        // Counter mode: the one fixed account.
        const int16_t g = novoGrupo(QStringLiteral("BALCÃO"), 1);
        // The account is added even when the database does not know its code; the row serves only
        // for the limit, which is then zero. It sits on page 1, place 0, unblocked and with no
        // lines known, so it starts with status 0.
        const QString codigo = p.CodigoMesaFixa();
        const db::Recordset rs = consultaMesa(ligacao(), codigo);
        const Currency maximo = rs.isEmpty() ? Currency() : DV2004RotinasBase::TextoParaMoeda(rs.Text("vMaximo"));
        AdicionaMesa(codigo, codigo, 1, 0, g, QStringLiteral("BALCÃO"), QString(), QString(), 0, 0, false, QString(), 0,
                     QString(), QString(), maximo, false, 0);
    } else if (p.DesenhoMesas()) {
        // The tables of the plan, page by page; codes the database does not know, or whose
        // location is inactive, are left out.
        ObjGereMesas->Tipo = 1;
        // PaginaDesenho turns a screen page into a plan page, as plan pages without a usable table
        // get no screen page. If plan page 1 has none and page 2 has some, screen page 1 shows
        // plan page 2 and PaginaDesenho[0] is 2.
        PaginaDesenho.clear();
        ObjDesenho.Ficheiro = FicheiroBotoes::CaminhoNaPasta(p.Pasta(), p.FileDesenhoMesas() + QStringLiteral(".TXT"));
        if (const platform::Resultado lido = ObjDesenho.Lerdados(0, 0); !lido) {
            RotinasPosto::MostraFalha(lido, 0);
        } else {
            // The codes are gathered before the main loop so that their rows come in batches.
            // Places of the plan with no status are skipped here and again below.
            QStringList codigos;
            for (int16_t i = 1; i <= ObjDesenho.Mesas(); ++i)
                if (ObjDesenho.MesaStatus(i)) codigos << ObjDesenho.MesaCodigo(i);
            MesasLidas lidas(ligacao(), codigos);
            int16_t pagina = 0;
            for (int16_t pg = 1; pg <= ObjDesenho.Paginas(); ++pg) {
                // Both start afresh on each plan page. The group and the screen page are made only
                // when the first accepted table turns up (lugar still 0), which is what keeps
                // empty pages out.
                int16_t lugar = 0, g = -1;
                for (int16_t i = 1; i <= ObjDesenho.Mesas(); ++i) {
                    if (ObjDesenho.MesaPagina(i) != pg || !ObjDesenho.MesaStatus(i)) continue;
                    const QString codigo = ObjDesenho.MesaCodigo(i);
                    const db::Recordset rs = lidas.de(codigo);
                    if (rs.isEmpty() || mesaNumero(rs.Text("LocalActivo")) != 1) continue;
                    if (lugar == 0) {
                        ++pagina;
                        g = novoGrupo(ObjDesenho.PaginaDesignacao(pg), pagina);
                        PaginaDesenho.push_back(pg);
                    }
                    // The button's text is the short name, then the description, then the code, so
                    // that it is not left blank.
                    QString texto = rs.Text("AbrevMesa").trimmed();
                    if (texto.isEmpty()) texto = rs.Text("DescMesa").trimmed();
                    if (texto.isEmpty()) texto = codigo;
                    // The place grows by one for each accepted table, without gaps, because
                    // painting adds the buttons in the same order. The last argument is the
                    // table's position in the plan, counted from 1, where painting finds its
                    // rectangle. The price level comes from the table's row here, while list mode
                    // takes it from the file.
                    AdicionaMesa(texto, codigo, pagina, lugar++, g, ObjDesenho.PaginaDesignacao(pg), rs.Text("ImgMesa").trimmed(),
                                 rs.Text("OcupadaMesa").trimmed(), int16_t(mesaNumero(rs.Text("PvpMesa"))),
                                 int16_t(mesaNumero(rs.Text("BloqueadaMesa"))), mesaNumero(rs.Text("EnganoMesa")) == 1,
                                 rs.Text("DonoMesa").trimmed(), int32_t(mesaNumero(rs.Text("ClienteMesa"))),
                                 rs.Text("CodigoCli").trimmed(), rs.Text("NomeCli").trimmed(),
                                 DV2004RotinasBase::TextoParaMoeda(rs.Text("vMaximo")), mesaNumero(rs.Text("PedeCliente")) == 1, i);
                }
            }
        }
    } else {
        ObjGereMesas->Tipo = 0;
        // A page holds as many tables as the grid has cells: 4 rows of 5 columns make 20. The loop
        // below breaks pages by this number, so it must agree with the grid set on PagMesas.
        MesasPorPagina = int16_t(p.MesaLinhas() * p.MesaColunas());
        frBaseMesa->setColunas(p.MesaColunas());
        frBaseMesa->setLinhas(p.MesaLinhas());
        PagMesas->setColunas(p.MesaColunas());
        PagMesas->setLinhas(p.MesaLinhas());
        // The buttons start hidden; pintaPaginaMesas shows those the page uses.
        for (short i = 0; i < PagMesas->CountBotoes(); ++i) PagMesas->setBTVisible(i, false);
        PagMesas->setPictureVisible(p.VerImagensMesa());
        PagMesas->resize(frBaseMesa->size());
        const QFont f = lblFontMesa->font();
        frBaseMesa->setFontBotoes(f);
        PagMesas->setBtTextFont(f);
        PagMesas->setBTValorFont(f);

        const QString ficheiro = QDir(posto().Pasta()).filePath(p.FileMesas() + QStringLiteral(".Txt"));
        QString erro;
        const std::optional<QStringList> linhas = platform::TextFile::readLines(ficheiro, &erro);
        // An unreadable list leaves by exception, not by a message as the plan's file does, and
        // nothing in this method catches it.
        if (!linhas) throw std::runtime_error(erro.toStdString());
        QStringList codigos;
        // The code sits in columns 20 to 39, cut and trimmed exactly as in the loop below; the two
        // must agree, or the batch would hold other keys than those asked for. Lines starting with
        // # are comments.
        for (const QString& l0 : *linhas)
            if (!l0.startsWith(u'#')) codigos << l0.leftJustified(120, u' ').mid(20, 20).trimmed();
        MesasLidas lidas(ligacao(), codigos);
        int16_t pagina = 0, naPagina = 0;
        QString anterior;
        for (const QString& l0 : *linhas) {
            if (l0.startsWith(u'#')) continue;
            // The line has fixed columns counted from 0: group in 0 to 19, code in 20 to 39, text
            // in 40 to 59 and one digit of price level in 60. Padding lets a short line be cut in
            // the same way, with blank fields.
            const QString l = l0.leftJustified(120, u' ');
            const QString grupo = l.mid(0, 20).trimmed(), codigo = l.mid(20, 20).trimmed();
            QString texto = l.mid(40, 20).trimmed();
            const int16_t nivel = int16_t(mesaNumero(l.mid(60, 1)));
            const db::Recordset rs = lidas.de(codigo);
            if (rs.isEmpty() || mesaNumero(rs.Text("LocalActivo")) != 1) continue;
            // A group starts whenever the name differs from that of the last accepted table, upper
            // and lower case being equal. The file must therefore keep a group's lines together:
            // the same name further down would open a second group.
            if (grupo.compare(anterior, Qt::CaseInsensitive) != 0) {
                ++pagina;
                novoGrupo(grupo, pagina);
                naPagina = 0;
            }
            // A full page goes on to the next within the same group. With 20 tables a page, a
            // group of 45 takes pages 1 to 3 with 20, 20 and 5, and the next group starts on page
            // 4. The count runs from 1, the place passed on from 0.
            if (++naPagina > MesasPorPagina) {
                naPagina = 1;
                ++pagina;
            }
            if (texto.isEmpty()) texto = rs.Text("AbrevMesa").trimmed();
            if (texto.isEmpty()) texto = rs.Text("DescMesa").trimmed();
            AdicionaMesa(texto, codigo, pagina, int16_t(naPagina - 1), int16_t(EcrComboMesa->count() - 1), grupo,
                         rs.Text("ImgMesa").trimmed(), rs.Text("OcupadaMesa").trimmed(), nivel,
                         int16_t(mesaNumero(rs.Text("BloqueadaMesa"))), mesaNumero(rs.Text("EnganoMesa")) == 1,
                         rs.Text("DonoMesa").trimmed(), int32_t(mesaNumero(rs.Text("ClienteMesa"))),
                         rs.Text("CodigoCli").trimmed(), rs.Text("NomeCli").trimmed(),
                         DV2004RotinasBase::TextoParaMoeda(rs.Text("vMaximo")), mesaNumero(rs.Text("PedeCliente")) == 1, 0);
            // Only accepted tables get here, so a group whose tables were all left out does not
            // count as the previous one.
            anterior = grupo;
        }
    }
    ComboMesaActivo = true;
    PaginaMesaActual = 0;
    // This also catches a plan that could not be read or a list with no usable table: there is no
    // page to paint, so the load ends here. The ending completes the word, "UMA " for type 0 and
    // "UM " for the other.
    if (EcrComboMesa->count() == 0) {
        MostraMsgBox(QStringLiteral("FALTA PELO MENOS UM") + (IndiceTipoConta == 0 ? QStringLiteral("A ") : QStringLiteral(" "))
                         + palavraConta() + QStringLiteral(" PARA CONFIGURAR O ECRÃ"),
                     0, QString());
        return;
    }
    // The order matters: this paints the first page and so writes the button tags, and
    // SeleccionaMesa(0) below finds the table by the tag of button 0. Operacao is set to 0 first,
    // or the choice could be taken for the target of a transfer.
    SeleccionaGrupoMesa(0);
    if (!p.UsaMesas()) {
        ObjMesas.Operacao = 0;
        SeleccionaMesa(0);
    }
}

// Callers add the tables page by page, in the order of their places: painting walks a page as a
// run of consecutive indices and expects lugar to be the number of the button.
void frmRecolha::AdicionaMesa(const QString& texto, const QString& codigo, int16_t pagina, int16_t lugar, int16_t grupo,
                              const QString& nomeGrupo, const QString& imagem, const QString& ocupada, int16_t nivelPreco,
                              int16_t bloqueada, bool engano, const QString& dono, int32_t clienteId,
                              const QString& clienteCodigo, const QString& clienteNome, Currency maximo, bool pedeCliente,
                              int16_t desenho)
{
    clsMesas::Registo r;
    r.codigo = codigo;
    r.nome = texto;
    r.grupo = nomeGrupo;
    r.numeroGrupo = grupo;
    r.pagina = pagina;
    r.indiceBT = lugar;
    r.indiceDesenho = desenho;
    r.engano = engano;
    r.dono = dono;
    r.clienteId = clienteId;
    r.clienteCodigo = clienteCodigo;
    r.clienteNome = clienteNome;
    r.maximo = maximo;
    r.pedeCliente = pedeCliente;
    const int i = ObjMesas.RegistaMesa(r);
    // The table's index in ObjMesas counts from 1; zero or less means it was not registered, and
    // there is nothing to set the state on.
    if (i <= 0) return;
    ObjMesas.setAberta(i, bloqueada != 1);
    ObjMesas.setComtexto(i, posto().MesaImgText());
    ObjMesas.setBloqueada(i, bloqueada);
    ObjMesas.setTipoPreco(i, nivelPreco);
    // The states are 0 free, 1 with lines and 2 blocked. Blocking wins: a table with lines and
    // BloqueadaMesa 1 gets 2, not 1, and painting then leaves its total unread.
    ObjMesas.setStatus(i, bloqueada == 1 ? 2 : (ocupada.isEmpty() ? 0 : 1));
    // Kept after setComtexto, since a table without a picture of its own has its text turned on
    // there whatever the setting says.
    CarregaImagemMesa(imagem, i);
}

bool frmRecolha::CarregaImagemMesa(const QString& ficheiro, int indice)
{
    if (!ficheiro.trimmed().isEmpty()) {
        ++ImagensCarregadas;
        QPixmap px;
        if (px.load(QDir(config::configBase().DirImagens).filePath(ficheiro.trimmed()))) {
            // The table is given the address of the copy kept in imgCtr; px itself ends with this
            // block.
            imgCtr.push_back(px);
            ObjMesas.setImagems(indice, &imgCtr.back());
            ObjMesas.setComtexto(indice, posto().MesaImgText());
            return true;
        }
    }
    // With no file named, or one that does not load, the table gets the shared base picture, or
    // none. The name is then shown in any case, as the shared picture cannot tell one table from
    // another.
    ObjMesas.setImagems(indice, ImgBaseMesa.isNull() ? nullptr : &ImgBaseMesa);
    ObjMesas.setComtexto(indice, true);
    return true;
}

void frmRecolha::SeleccionaGrupoMesa(int i)
{
    // The handler is called outright because Qt signals nothing when the index does not change:
    // choosing group 0 while the combo already stands on 0 must still paint its page.
    EcrComboMesa->setCurrentIndex(i);
    EcrComboMesa_Click();
}

void frmRecolha::EcrComboMesa_Click()
{
    MinutosInactivo = 0;
    FechaMenuOpcoes(true);
    // The idle count and the menu are dealt with before this test, so they are reset even when the
    // choice itself is ignored.
    if (!ComboMesaActivo) return;
    const int g = EcrComboMesa->currentIndex();
    // The combo gives -1 when nothing is selected, which must not reach the vector.
    if (g < 0 || g >= int(PaginaInicialGrupo.size())) return;
    PaginaMesaActual = PaginaInicialGrupo[size_t(g)];
    RefrescaPaginaMesas(true);
}

// ---- painting ------------------------------------------------------------------------------

void frmRecolha::RefrescaPaginaMesas(bool refresca)
{
    if (refresca) MostraPaginaMesas(PaginaMesaActual);
}

void frmRecolha::MostraPaginaMesas(short pagina, bool)
{
    if (!ObjGereMesas) return;
    // A failed read (a lost connection) ends the painting with the error dialog, never the
    // program: every caller is an event of the screen.
    try {
        pintaPaginaMesas(pagina);
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("(M-001)-FALHA AO CONSULTAR ") + palavraConta(), -1,
                                      QString::fromLocal8Bit(e.what()));
    }
}

void frmRecolha::pintaPaginaMesas(short pagina)
{
    const clsPostoVenda& p = posto();
    const quint32 fundo = corTouch(51);
    frMesas->setBackColor(fundo);
    frBaseMesa->setBackColor(fundo);
    frMesaLivre->setBackColor(fundo);
    PagMesas->setBackColor(fundo);
    for (widgets::HotButton2a* b : {btGruposMesas, btGrMesaAnt, BtGrMesaSeg, btMesaAnt, BtMesaSeg}) {
        b->setBackColor(fundo);
        b->setHotBackColor(fundo);
        b->setDownBackColor(fundo);
        b->setDisabledBackColor(fundo);
    }
    // The combo follows the page shown, not the other way round. If the page's group were selected
    // with this flag on, EcrComboMesa_Click would jump to the first page of that group: going back
    // from page 4 to page 3 of a group that starts on page 1 would land on page 1.
    ComboMesaActivo = false;
    const int16_t g = ObjMesas.IndiceGrupoMesaPagina(pagina);
    if (g >= 0 && g < EcrComboMesa->count()) EcrComboMesa->setCurrentIndex(g);
    ComboMesaActivo = true;
    PaginaMesaActual = pagina;
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);

    // Every button's total of the page in one read, not one a table.
    QStringList contas;
    // Indices start at 1 and the walk ends at the first table of another page, so it relies on the
    // tables of a page standing together. Blocked tables are left out: they keep status 2 and
    // their total is not read.
    for (int i = ObjMesas.IndicePrimeiraMesaPagina(pagina); i > 0 && ObjMesas.PaginaMesa(i) == pagina; ++i)
        if (ObjMesas.Status(i) != 2) contas << ObjMesas.CodigoMesa(i);
    const QHash<QString, ContaMesa::TotalMesa> totais = ContaMesa::TotaisBotoesMesas(ligacao(), contas, casas);

    short b = 0;
    if (ObjGereMesas->Tipo == 1) {
        // The plan page: each table at its rectangle, scaled from the plan's reference size.
        frMesaLivre->ClearALL();
        // Screen pages count from 1 and the vector from 0. A page outside it gives plan page 0.
        const int16_t pg = pagina >= 1 && pagina <= int16_t(PaginaDesenho.size()) ? PaginaDesenho[size_t(pagina - 1)] : int16_t(0);
        QPixmap fundoPagina;
        if (!ObjDesenho.PaginaImagem(pg).isEmpty()) fundoPagina.load(ObjDesenho.PaginaImagem(pg));
        // Set even when no picture was loaded: the null pixmap then takes the place of the former
        // page's background.
        frMesaLivre->setImagemBase(fundoPagina);
        for (int i = ObjMesas.IndicePrimeiraMesaPagina(pagina); i > 0 && ObjMesas.PaginaMesa(i) == PaginaMesaActual; ++i) {
            const int16_t d = ObjMesas.IndiceDesenho(i);
            // AddBotao gives the button's number for the calls below, but PintaBordaMesa goes by
            // the place kept at loading. The two agree only while the buttons are added in the
            // order the tables were registered.
            b = frMesaLivre->AddBotao(ObjDesenho.MesaEsquerda(d), ObjDesenho.MesaTopo(d), ObjDesenho.MesaLargura(d), ObjDesenho.MesaAltura(d));
            Currency total;
            if (ObjMesas.Status(i) != 2) {
                const ContaMesa::TotalMesa t = totais.value(ObjMesas.CodigoMesa(i));
                total = t.total;
                ObjMesas.setValor(i, total);
                // The state follows the number of lines, not the amount: a table whose lines add
                // up to zero is still occupied.
                ObjMesas.setStatus(i, t.linhas > 0 ? 1 : 0);
            }
            ObjGereMesas->BotaoTexto(b, ObjMesas.Comtexto(i) ? ObjMesas.NomeMesa(i) : QString());
            // The tag carries the table's index in ObjMesas; SeleccionaMesa reads it back to know
            // which table was pressed.
            ObjGereMesas->setBotaoTag(b, QString::number(i));
            ObjGereMesas->BtImagem(b, p.VerImagensMesa() ? ObjMesas.Imagems(i) : nullptr);
            PintaBordaMesa(i);
        }
        frMesaLivre->MostraBotoes(ObjDesenho.RefWidth, ObjDesenho.RefHeight);
    } else if (ObjGereMesas->Tipo == 0) {
        // The button number runs along with the table index, so the first table of the page falls
        // on button 0, matching the places given at loading.
        for (int i = ObjMesas.IndicePrimeiraMesaPagina(pagina); i > 0 && ObjMesas.PaginaMesa(i) == PaginaMesaActual; ++i, ++b) {
            Currency total;
            if (ObjMesas.Status(i) != 2) {
                const ContaMesa::TotalMesa t = totais.value(ObjMesas.CodigoMesa(i));
                total = t.total;
                ObjMesas.setValor(i, total);
                ObjMesas.setStatus(i, t.linhas > 0 ? 1 : 0);
            }
            ObjGereMesas->BotaoVisible(b, true);
            ObjGereMesas->BotaoTexto(b, ObjMesas.Comtexto(i) ? ObjMesas.NomeMesa(i) : QString());
            // A blocked table shows zero here, since its total was not read.
            ObjGereMesas->BotaoValor(b, total);
            ObjGereMesas->setBotaoTag(b, QString::number(i));
            ObjGereMesas->BtImagem(b, p.VerImagensMesa() ? ObjMesas.Imagems(i) : nullptr);
            PintaBordaMesa(i);
        }
        // The buttons left over from a fuller page are hidden: with 20 buttons and 5 tables, those
        // from 5 to 19.
        for (; b < ObjGereMesas->CountBotoes(); ++b) ObjGereMesas->BotaoVisible(b, false);
    }
    const int16_t n = ObjMesas.NumeroPaginas();
    const int gi = EcrComboMesa->currentIndex(), gn = EcrComboMesa->count();
    EcrNumPagMesa->setText(QStringLiteral("%1 / %2").arg(PaginaMesaActual).arg(n));
    btGrMesaAnt->setEnabled(gi > 0);
    btMesaAnt->setEnabled(PaginaMesaActual > 1);
    BtGrMesaSeg->setEnabled(gi < gn - 1);
    BtMesaSeg->setEnabled(PaginaMesaActual < n);
    btGruposMesas->setTextValue(EcrComboMesa->currentText());
    EcrComboMesa->setEnabled(gn > 1);
}

void frmRecolha::PintaBordaMesa(int i)
{
    int cor = 1;
    // The first match decides: the current table keeps colour 2 even when it has lines or is
    // blocked; then come 3 for lines, 4 for blocked and 1 for free.
    if (i == ObjMesas.IndiceActual()) cor = 2;
    else if (ObjMesas.Status(i) == 1) cor = 3;
    else if (ObjMesas.Status(i) == 2) cor = 4;
    ObjGereMesas->BotaoBordasColor(ObjMesas.IndiceBT(i), corTouch(cor));
}

void frmRecolha::AlternaBloqueioMesa()
{
    const int i = ObjMesas.IndiceActual();
    if (i < 0) return;
    const QString desc = palavraConta();
    // The order of the tests sets the rights: another user's table is refused first, then one
    // blocked by the system, which cannot be reopened here. Only what is left is switched between
    // open and closed.
    if (!ObjMesas.UsaMesaActual(users::userFact().CODIGO)) {
        MostraMsgBox(desc + QStringLiteral(" PERTENCE A OUTRO UTILIZADOR"), 64, QString());
    } else if (ObjMesas.Bloqueada(i) == 1) {
        MostraMsgBox(desc + QStringLiteral(" BLOQUEAD") + artigo() + QStringLiteral(" PELO SISTEMA"), 64, QString());
    } else if (ObjMesas.Aberta(i)) {
        // Bloqueada stays as it was, which is what lets the next call reopen the table: the
        // system's block and the user's are kept apart.
        ObjMesas.setAberta(i, false);
        ObjMesas.setStatus(i, 2);
        PintaBordaMesa(i);
        FundoMesaActual->setPicture(widgets::ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QStringLiteral("FECHADO")));
        MostraMsgBox(desc + QStringLiteral(" FOI BLOQUEAD") + artigo() + QStringLiteral(" POR SUA ORDEM"), 64, QString());
    } else {
        ObjMesas.setAberta(i, true);
        // The table must leave state 2 before its account is looked at again, since painting skips
        // the total of a table in that state. The -1 stands until ActualizaEstadoMesa has run.
        ObjMesas.setStatus(i, -1);
        ActualizaEstadoMesa(i, ObjMesas.MesaActual());
        PintaBordaMesa(i);
        FundoMesaActual->setPicture(QString());
        MostraMsgBox(desc + QStringLiteral(" NOVAMENTE ACTIV") + artigo() + QStringLiteral(" POR SUA ORDEM"), 64, QString());
    }
    ObjGereMesas->BotaoBordasColor(ObjMesas.IndiceBT(i), corTouch(2));
}

// ---- navigation ----------------------------------------------------------------------------

void frmRecolha::PaginaMesaAnterior()
{
    FechaMenuOpcoes(true);
    MinutosInactivo = 0;
    if (PaginaMesaActual > 1) MostraPaginaMesas(int16_t(PaginaMesaActual - 1));
    else btMesaAnt->setEnabled(false);
}

void frmRecolha::PaginaMesaSeguinte()
{
    FechaMenuOpcoes(true);
    if (PaginaMesaActual < ObjMesas.NumeroPaginas()) MostraPaginaMesas(int16_t(PaginaMesaActual + 1));
    else BtMesaSeg->setEnabled(false);
}

void frmRecolha::GrupoMesaAnterior()
{
    FechaMenuOpcoes(true);
    moveGrupo(EcrComboMesa, -1, ComboMesaActivo, btGrMesaAnt, BtGrMesaSeg, [this](int g) { SeleccionaGrupoMesa(g); });
}

void frmRecolha::GrupoMesaSeguinte()
{
    FechaMenuOpcoes(true);
    MinutosInactivo = 0;
    moveGrupo(EcrComboMesa, 1, ComboMesaActivo, btGrMesaAnt, BtGrMesaSeg, [this](int g) { SeleccionaGrupoMesa(g); });
}

// The previous or next group of a group list (product or table groups), then the arrows'
// state, whether the selection moved or not.
void frmRecolha::moveGrupo(QComboBox* lista, int passo, bool& activo, widgets::HotButton2a* ant, widgets::HotButton2a* seg,
                           const std::function<void(int)>& selecciona)
{
    // The step does not wrap round: with 3 groups, a step forward from index 2 gives 3, the
    // selection stays and the forward arrow is disabled.
    const int i = lista->currentIndex() + passo;
    if (lista->count() > 0 && i >= 0 && i < lista->count()) {
        // The flag is the caller's own, passed by reference. It must be on before the choice, or
        // the group's click handler would return without showing the page.
        activo = true;
        selecciona(i);
    }
    // Read again, because the choice above may have moved the selection.
    const int j = lista->currentIndex();
    seg->setEnabled(j < lista->count() - 1);
    ant->setEnabled(j > 0);
    lista->setEnabled(lista->count() > 1);
}

// ---- choosing a table ------------------------------------------------------------------------

void frmRecolha::SeleccionaMesa(short indice)
{
    MinutosInactivo = 0;
    FechaMenuOpcoes(true);
    // The argument is the button on the page now painted, not the table; its tag gives the table's
    // index in ObjMesas. The page must therefore have been painted before a table is chosen.
    const int t = mesaNumero(ObjGereMesas->BotaoTag(indice));
    const QString desc = palavraConta();
    // In a transfer the table pressed becomes the target and the current one stays the source, so
    // this branch returns before the current index is touched.
    if (ObjMesas.Operacao == 1) {
        if (t == ObjMesas.IndiceActual()) {
            MostraMsgBox(desc + QStringLiteral(" JÁ ESTÁ SELECCIONAD") + artigo(), 64, windowTitle());
            return;
        }
        QFont f = FundoMesaActual->Font();
        f.setBold(true);
        f.setFamily(QStringLiteral("ms sans serif"));
        FundoMesaActual->setFont(f);
        const auto icone = [](const char* k) { return widgets::ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QString::fromLatin1(k)); };
        Botao[3]->setPicture(icone(posto().ContaEsquerda() ? "TRFDIR" : "TRFESQ"));
        BloqueiaBotoesConta(false);
        btGrelha[7]->setEnabled(false);
        sessao().ActivarSessao(4);
        Botao[3]->setCaption(QStringLiteral("Transferir"));
        Botao[3]->setProperty("modo", QString());
        // The target must be set before the lines below, which ask ObjMesas for its name, whether
        // it is open and its code.
        ObjMesas.setIndiceTransferencia(int16_t(t));
        // The lines go from the current table to the one picked.
        FundoMesaTrf->setTextFont(BtnEnh::Legenda, f);
        const QString titulo = QStringLiteral("PARA ") + ObjMesas.NameMesaTransferencia();
        FundoMesaTrf->setElementText(BtnEnh::Legenda, titulo);
        FundoMesaTrf->setAccessibleName(titulo);
        FundoMesaActual->settexto(QStringLiteral("DE ") + ObjMesas.NameMesaActual());
        const bool aberta = ObjMesas.MesaTrfActiva();
        FundoMesaTrf->setPicture(aberta ? QPixmap() : icone("FECHADO"));
        Botao[5]->setPicture(icone(aberta ? "BLOQUEAR" : "LIVRE"));
        Botao[5]->setCaption(aberta ? QStringLiteral("Bloquear") : QStringLiteral("Abrir"));
        // Beside the account panel, on the side away from the screen's edge (120 twips apart).
        const int x = posto().ContaEsquerda() ? frRegisto->x() + frRegisto->width() + 8 : frRegisto->x() - 8 - frTransfMesas->width();
        // With the account on the left, at x 0 and 400 wide, the panel goes to 408. With the
        // account on the right, at x 600, and a panel 300 wide, it goes to 292.
        frTransfMesas->move(x, frRegisto->y());
        frTransfMesas->raise();
        CarregaContaTransferencia(ObjMesas.MesaTransferencia(), false);
        return;
    }
    // The old index is kept so that its border can be repainted after the change: PintaBordaMesa
    // compares with the current index, and called any earlier it would still give the old table
    // the current colour. Negative means there was no table before.
    const int anterior = ObjMesas.IndiceActual();
    ObjMesas.setIndiceActual(int16_t(t));
    if (anterior >= 0) PintaBordaMesa(anterior);
    PintaBordaMesa(t);
    MostraPaginaProdutos(ObjMesas.ProdutosMesaActual());
    FundoMesaActual->setPicture(ObjMesas.Aberta(t) ? QPixmap()
                                                   : widgets::ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QStringLiteral("FECHADO")));
    ObjGereMesas->BotaoBordasColor(indice, corTouch(2));
    // The table's fixed customer, as far as the tables list knows it.
    if (ObjMesas.ClienteMesaActual() >= 1) {
        clsMesas::DadosCliente d;
        d.id = ObjMesas.ClienteMesaActual();
        // A failed read is reported and the choice goes on with the customer data from loading;
        // the same data stay when the customer is not found.
        try {
            const db::Recordset rs = ligacao().Query(
                QStringLiteral("SELECT CodEntidade, NomeEntidade FROM Cliente WHERE IdEntidade = ?"), {d.id});
            if (!rs.isEmpty()) {
                d.codigo = rs.Text("CodEntidade").trimmed();
                d.nome = rs.Text("NomeEntidade").trimmed();
                ObjMesas.PutDadosClienteActual(d);
            }
        } catch (const db::DbError& e) {
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CARREGAR DADOS CLIENTE"), e.number(), e.description());
        }
    }
    FundoMesaActual->settexto(ObjMesas.NameMesaActual());
    CarregaContaMesa(ObjMesas.MesaActual(), false, false);
    // Asked only once the table's account has been loaded.
    if (ObjMesas.PedeClienteMesaActual()) PedeClienteMesa();
    // Written a second time because the name is read afresh after the account is loaded and the
    // customer asked for.
    FundoMesaActual->settexto(ObjMesas.NameMesaActual());
    AlternaMesasProdutos();
}
