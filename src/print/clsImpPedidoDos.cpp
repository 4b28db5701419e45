/*
 * Prints order tickets for a table's products from a text template and marks the order lines as
 * sent. ImprimePedido prints one product on one printer, ImprimePedidoLocais repeats that for up
 * to two places, and ImprimePedidoGlobal gathers the waiting lines of a table and prints one
 * ticket per place. The field values are read from members such as Tipo, LinhaDesc and Quantidade,
 * so these must be set before a template line is expanded. StatusLinPM goes from 1 to 0 only after
 * printing, which is what keeps a failed line waiting.
 */
#include "print/clsImpPedidoDos.h"

#include "base/Brel2004Rotinas.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "print/CamposModelo.h"
#include "print/SaidaImpressao.h"
#include "print/SaidaRaw.h"
#include "platform/VbError.h"

#include <QDate>
#include <QDir>
#include <QTime>
#include <algorithm>

namespace {

// Gives the configured table name, or the default when none is set. It is placed in the SQL text
// because a table name cannot be bound as a parameter.
QString pedidoTabela(const QString& nome, const char* defeito)
{
    return nome.isEmpty() ? QString::fromLatin1(defeito) : nome;
}

// Raises an error instead of returning blank text, and nothing between here and the print methods
// catches it, so a template field naming a missing column makes the whole ticket fail.
QString pedidoColuna(const db::Recordset* linha, const QString& nome)
{
    if (!linha) throw platform::VbError(3021, QStringLiteral("Sem linha de produto para o campo %1.").arg(nome));
    if (!linha->HasField(nome)) throw platform::VbError(3265, QStringLiteral("Coluna %1 em falta.").arg(nome));
    return linha->Text(nome).trimmed();
}

} // namespace

void clsImpPedidoDos::setPasta(const QString& pasta)
{
    pasta_ = pasta;
    Impressora.setPasta(pasta);
}

// Refills the three lists from the template. A line counts when it starts with '#', a section
// letter C, L or R, a digit from 0 to 2 and ':'. "#C1:abc" adds "abc" with type 1 to the header;
// anything else is ignored. The lists are cleared first, since the same object may load one
// template after another.
void clsImpPedidoDos::LeModelo(const QString& modelo)
{
    cabecalho_.clear();
    corpo_.clear();
    rodape_.clear();
    const QString pasta = pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_;
    for (const QString& l : CamposModelo::LeModelo(pasta, modelo)) {
        const QString tag = l.left(4).toUpper();
        if (tag.size() != 4 || tag[0] != u'#' || tag[3] != u':') continue;
        const QChar seccao = tag[1], digito = tag[2];
        if (digito < u'0' || digito > u'2') continue;
        std::vector<Entrada>* lista = seccao == u'C' ? &cabecalho_ : seccao == u'L' ? &corpo_ : seccao == u'R' ? &rodape_ : nullptr;
        if (lista) lista->push_back({l.mid(4), qint16(digito.unicode() - u'0')});
    }
}

// Lines of type 0 print on any ticket, type 1 only when Tipo is 0 and type 2 only when Tipo is 1.
// With any other Tipo just the lines of type 0 remain.
bool clsImpPedidoDos::passa(const Entrada& e) const
{
    return e.tipo == 0 || (e.tipo == 1 && Tipo == 0) || (e.tipo == 2 && Tipo == 1);
}

// Looks up the value by family letter and number, as in "L5" for DescProduto, and formats it. An
// empty code or an unknown family or number gives an empty value. L1, L3 and L5 need a product
// row, while L2 and L4 come from members and also work where linha is null.
QString clsImpPedidoDos::ValorCampoPedido(const QString& codigo, const QString& formato, const db::Recordset* linha) const
{
    using CamposModelo::Valor;
    const QChar familia = codigo.left(1).toUpper().isEmpty() ? QChar() : codigo.left(1).toUpper()[0];
    const long n = CamposModelo::Inteiro(codigo.mid(1, 2));
    const config::Cls2004Empresa& e = config::empresa();
    Valor v;
    switch (familia.unicode()) {
    case u'E': {
        const QString t[] = {e.AppEmpresa, e.AppEmpObs, e.AppEmpMorada, e.AppEmpLocal, e.AppEmpCPostal,
                             e.AppEmpTelefone, e.AppEmpCapitalSocial, e.AppEmpConservatoria, e.AppEmpNCtr};
        if (n >= 1 && n <= 9) v = Valor::deTexto(t[n - 1]);
        break;
    }
    case u'P':
        if (n >= 1 && n <= 5) v = Valor::deTexto(config::configBase().ParametroBIG(int(n)));
        break;
    case u'C': {
        const QString t[] = {Mesa, User, MesaNome, MesaGrupo};
        if (n >= 1 && n <= 4) v = Valor::deTexto(t[n - 1]);
        break;
    }
    case u'T':
        if (n == 1) v = Valor::deInteiro(Tipo);
        else if (n == 2) v = Valor::deInteiro(LinhaIDPedido);
        break;
    case u'L':
        if (n == 1) v = Valor::deTexto(pedidoColuna(linha, QStringLiteral("RefProduto")));
        else if (n == 2) v = Valor::deTexto(LinhaDesc.trimmed());
        else if (n == 3) v = Valor::deTexto(pedidoColuna(linha, QStringLiteral("UnidProduto")));
        else if (n == 4) v = Valor::deTexto(LinhaObs.trimmed());
        else if (n == 5) v = Valor::deTexto(pedidoColuna(linha, QStringLiteral("DescProduto")));
        break;
    case u'V':
        if (n == 1) v = Valor::deMoeda(Quantidade);
        else if (n == 2) v = Valor::deInteiro(LinhaIDPedido);
        else if (n == 3) v = Valor::deMoeda(PVPLinha);
        break;
    case u'D':
        if (n == 1) v = Valor::deData(QDateTime(QDate::currentDate(), QTime()));
        break;
    case u'H':
        if (n == 1) v = Valor::deTexto(QTime::currentTime().toString(QStringLiteral("HH:mm")));
        break;
    default: break;
    }
    return v.Formata(formato);
}

// For a field in brackets, the first and last characters are cut off and the rest goes to
// SequenciaEscape, so "[abc]" passes "abc". Other fields are made printable before they are
// aligned, so the width counts the characters sent.
QByteArray clsImpPedidoDos::FormataCampoPedido(const QString& campo, const db::Recordset* linha) const
{
    if (campo.startsWith(u'[')) return Impressora.SequenciaEscape(campo.mid(1, campo.size() - 2));
    const CamposModelo::Campo c = CamposModelo::Partes(campo);
    const QString valor = ValorCampoPedido(c.codigo, c.formato, linha);
    return TextoImpressora(CamposModelo::Alinha(TextoImprimivel(valor), c.alinhamento, c.largura));
}

QByteArray clsImpPedidoDos::ExpandeLinhaPedido(const QString& texto, const db::Recordset* linha) const
{
    return CamposModelo::Expande(texto, [&](const QString& campo) { return FormataCampoPedido(campo, linha); });
}

// The header gets no product row, so a template that uses L1, L3 or L5 in a "#C" line stops the
// ticket with error 3021.
void clsImpPedidoDos::ImprimeCabecalhoPedido(SaidaImpressao& s)
{
    for (long i = CamposModelo::LinhasEmBranco(Impressora.Topo); i > 0; --i) s.Linha();
    for (const Entrada& e : cabecalho_)
        if (passa(e)) s.Linha(ExpandeLinhaPedido(e.texto, nullptr));
}

void clsImpPedidoDos::ImprimeCorpo(SaidaImpressao& s, const db::Recordset& linha)
{
    for (const Entrada& e : corpo_)
        if (passa(e)) s.Linha(ExpandeLinhaPedido(e.texto, &linha));
}

void clsImpPedidoDos::ImprimeRodapePedido(SaidaImpressao& s, const db::Recordset* linha)
{
    for (const Entrada& e : rodape_)
        if (passa(e)) s.Linha(ExpandeLinhaPedido(e.texto, linha));
}

// Changes only lines still at status 1, so passing an id twice or one already sent does no harm.
// Ids of zero or less are dropped: {7, 0, 9} updates 7 and 9, and when no id is left no SQL is
// run.
void clsImpPedidoDos::MarcaEnviadas(const std::vector<qint32>& linhas)
{
    QStringList ids;
    for (qint32 id : linhas)
        if (id > 0) ids << QString::number(id);
    if (!ids.isEmpty())
        AdoCn->Exec(QStringLiteral("UPDATE MesaPedidoLinha SET StatusLinPM = 0 WHERE StatusLinPM = 1 AND IdLinPM IN (%1)")
                           .arg(ids.join(u',')));
}

// Ends a ticket in a fixed order: close the output, mark the lines, run the printer's command, add
// the success message. An error while closing leaves before anything is marked. A command that
// fails only adds a notice, because the ticket is already out by then. CancelMsg suppresses the
// success message, not the notices.
impressao::Avisos clsImpPedidoDos::Conclui(SaidaImpressao& s, const std::vector<qint32>& linhas, const QString& aviso)
{
    s.Fecha();
    // Marked once the printer has the ticket: a ticket lost on the way leaves its lines waiting.
    MarcaEnviadas(linhas);
    impressao::Avisos avisos;
    if (!Impressora.Comando.isEmpty())
        if (const platform::Resultado corrido = SaidaRaw::ExecutaComando(Impressora.Comando); !corrido)
            avisos.append(impressao::Aviso::erro(corrido.texto(), corrido.textoMotor()));
    if (!Impressora.CancelMsg) avisos.append(impressao::Aviso::mensagem(aviso, QString(), 0));
    return avisos;
}

// Prints one product as a ticket of its own. The arguments are stored in members first because the
// template fields read them from there. With marcar false the line keeps its status, and the
// caller decides when to mark it.
impressao::Impressao clsImpPedidoDos::ImprimePedido(const QString& modelo, qint16 tipo, const QString& refProduto,
                                    const QString& descLinha, const QString& obsLinha, const QString& mesa,
                                    const QString& mesaNome, const QString& mesaGrupo, Currency quantidade,
                                    Currency preco, const QString& user, qint32 idLinha, bool marcar)
{
    Modelo = modelo;
    Tipo = tipo;
    LinhaDesc = descLinha;
    LinhaObs = obsLinha;
    Mesa = mesa;
    MesaNome = mesaNome;
    MesaGrupo = mesaGrupo;
    Quantidade = quantidade;
    PVPLinha = preco;
    User = user.trimmed();
    LinhaIDPedido = idLinha;
    const CargaImpressora carga = Impressora.LoadImpressora(Modelo);
    if (!carga) return carga.resultado;
    const QString pasta = pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_;
    // The destination named in a failure message is the template file while that is being read,
    // and the printer once the template has loaded.
    QString destino = QDir(pasta).absoluteFilePath(Modelo + QStringLiteral(".pcf"));
    // Declared outside the try block so that the catch can still discard a half-written ticket.
    SaidaImpressao s;
    try {
        LeModelo(Modelo);
        destino = Impressora.Printer;
        s.Abre(Impressora.Printer, pasta);
        const db::Recordset produto = AdoCn->Query(
            QStringLiteral("SELECT * FROM %1 WHERE RefProduto = ?").arg(pedidoTabela(Brel2004Rotinas::Tabelas().Produto, "Produto")),
            {refProduto});
        if (produto.Eof()) {
            // Nothing to print: an empty ticket is not sent, and the line keeps waiting.
            s.Descarta();
            return platform::Resultado::falha(platform::Falha::Recusada, QStringLiteral("FALHA AO IMPRIMIR PEDIDO\rDESTINO: ") + destino,
                                              QStringLiteral("Produto não encontrado: %1").arg(refProduto.trimmed()));
        }
        ImprimeCabecalhoPedido(s);
        ImprimeCorpo(s, produto);
        ImprimeRodapePedido(s, &produto);
        return carga.avisos + Conclui(s, marcar ? std::vector<qint32>{idLinha} : std::vector<qint32>{}, QStringLiteral("MENSAGEM ENVIDADA COM SUCESSO"));
    } catch (const std::exception& e) {
        s.Descarta();
        const impressao::Aviso a = impressao::erroDe(QStringLiteral("FALHA AO IMPRIMIR PEDIDO\rDESTINO: ") + destino, e);
        return platform::Resultado::falha(platform::Falha::Motor, a.texto, a.motor);
    }
}

// Prints the same line at one or two places; a place of zero or less means none. A failure at the
// first place does not stop the second, and the notices of both are returned together.
impressao::Avisos clsImpPedidoDos::ImprimePedidoLocais(qint16 tipo, const QString& refProduto, const QString& descLinha,
                                          const QString& obsLinha, const QString& mesa, const QString& mesaNome,
                                          const QString& mesaGrupo, Currency quantidade, Currency preco,
                                          const QString& user, qint32 idLinha, qint16 local1, qint16 local2)
{
    impressao::Avisos avisos;
    bool algum = false, todos = true;
    for (qint16 local : {local1, local2}) {
        if (local <= 0) continue;
        algum = true;
        QString modelo;
        try {
            modelo = clsVunkeCfg::instancia().CfgPosto().ModeloLocal(local);
        } catch (const std::exception& e) {
            avisos.append(impressao::erroDe(QStringLiteral("FALHA AO IMPRIMIR PEDIDO\rDESTINO: "), e));
            todos = false;
            continue;
        }
        // Each place has its own ticket; the line waits until the last one is out.
        const impressao::Impressao r = ImprimePedido(modelo, tipo, refProduto, descLinha, obsLinha, mesa, mesaNome, mesaGrupo,
                                                     quantidade, preco, user, idLinha, false);
        if (r) {
            avisos.append(*r);
        } else {
            todos = false;
            if (!r.resultado().texto().isEmpty()) avisos.append(impressao::Aviso::erro(r.resultado().texto(), r.resultado().textoMotor()));
        }
    }
    // The line is marked only for tipo 0, with at least one place given and no failure. With
    // places 3 and 5, if 5 fails the line stays waiting even though 3 printed its ticket.
    if (tipo != 0 || !algum || !todos) return avisos;
    try {
        MarcaEnviadas({idLinha});
    } catch (const std::exception& e) {
        avisos.append(impressao::erroDe(QStringLiteral("FALHA AO IMPRIMIR PEDIDO\rDESTINO: "), e));
    }
    return avisos;
}

// Loads the printer settings and the template for one place, raising an error where ImprimePedido
// would return a result, so that the loop in ImprimePedidoGlobal handles all failures of a place
// in one catch. The notices are appended before the check so they are kept when loading fails.
void clsImpPedidoDos::CarregaModeloLocal(const QString& modelo, impressao::Avisos& avisos)
{
    Modelo = modelo;
    const CargaImpressora carga = Impressora.LoadImpressora(modelo);
    avisos.append(carga.avisos);
    if (!carga) throw platform::VbError(53, QStringLiteral("Impressora sem configurações: %1").arg(modelo));
    try {
        LeModelo(modelo);
    } catch (const platform::VbError& e) {
        throw platform::VbError(e.number(), QStringLiteral("ERRO A CARREGAR FICHEIRO DE CONFIGURAÇÕES\r") + e.description());
    }
}

impressao::Avisos clsImpPedidoDos::ImprimePedidoGlobal(const QString& mesa, const QString& mesaNome, const QString& mesaGrupo,
                                          const QString& user)
{
    User = user.trimmed();
    Tipo = 0;
    Mesa = mesa;
    MesaGrupo = mesaGrupo;
    MesaNome = mesaNome;
    const QString pasta = pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_;
    const QString produto = pedidoTabela(Brel2004Rotinas::Tabelas().Produto, "Produto");
    // Used twice, once per place column, with %1 as that column and %2 as the product table. Lines
    // with no place in the column are left out by the last condition.
    const QString sel = QStringLiteral(
        "SELECT L.IdLinPM, L.%1 AS LocalImp, L.QtArtLinPM AS Quantidade, P.RefProduto, P.DescProduto, P.UnidProduto, "
        "L.DescLinPM, L.ObsLinPM, L.PvpArtLinPM AS PvpLinha FROM MesaPedidoLinha L INNER JOIN %2 P ON L.RefArtLinPM = P.RefProduto "
        "WHERE L.CodMesa = ? AND L.StatusLinPM = 1 AND L.%1 > 0");
    impressao::Avisos avisos;
    db::Recordset r;
    try {
        // UNION drops identical rows, so a line whose two place columns hold the same number comes
        // back once and is not printed twice there. ORDER BY 2 sorts by LocalImp, which the
        // grouping below depends on. The table is bound once for each half.
        r = AdoCn->Query(sel.arg(QStringLiteral("L1ImpLinPM"), produto) + QStringLiteral(" UNION ")
                             + sel.arg(QStringLiteral("L2ImpLinPM"), produto) + QStringLiteral(" ORDER BY 2"),
                         {mesa, mesa});
    } catch (const std::exception& e) {
        avisos.append(impressao::erroDe(QStringLiteral("FALHA AO IMPRIMIR PEDIDO\rDESTINO: "), e));
        return avisos;
    }
    // Moves the shared cursor as a side effect, so code that reads r after calling it must move to
    // its own row first.
    auto lugarDe = [&](int i) {
        r.Move(i);
        return int(CamposModelo::Inteiro(r.Text(QStringLiteral("LocalImp"))));
    };
    auto leLinha = [&](int i) {
        r.Move(i);
        LinhaDesc = r.Text(QStringLiteral("DescLinPM")).trimmed();
        LinhaObs = r.Text(QStringLiteral("ObsLinPM")).trimmed();
    };
    // One ticket per place; a place that fails is reported and the others still print. A line
    // is marked sent once every place it goes to had it: a line whose other place failed keeps
    // waiting for the next pending-orders print.
    const int total = r.RecordCount();
    std::vector<qint32> enviadas, falhadas;
    for (int i = 0; i < total;) {
        const int lugar = lugarDe(i);
        // Finds the end of the run of rows with the same place. Places 1, 1, 4 give the ranges 0
        // to 2 and 2 to 3, with the end not included.
        int fim = i + 1;
        while (fim < total && lugarDe(fim) == lugar) ++fim;
        // The ids of the whole group are collected before anything can fail, so that an error at
        // any step, even before the first line is printed, counts all of them as failed.
        std::vector<qint32> doLugar;
        for (int k = i; k < fim; ++k) {
            r.Move(k);
            doLugar.push_back(qint32(CamposModelo::Inteiro(r.Text(QStringLiteral("IdLinPM")))));
        }
        QString destino;
        SaidaImpressao s;
        std::vector<qint32> linhas;
        try {
            if (lugar < 1 || lugar > 10) throw platform::VbError(9, QStringLiteral("Local de impressão %1 fora de 1 a 10.").arg(lugar));
            CarregaModeloLocal(clsVunkeCfg::instancia().CfgPosto().ModeloLocal(lugar), avisos);
            destino = Impressora.Printer;
            // Loads the first line's texts before the header is printed; otherwise L2 and L4 in
            // the header would show those of the previous place.
            leLinha(i);
            s.Abre(Impressora.Printer, pasta);
            ImprimeCabecalhoPedido(s);
            for (int k = i; k < fim; ++k) {
                leLinha(k);
                Quantidade = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("Quantidade")));
                PVPLinha = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("PvpLinha")));
                LinhaIDPedido = qint32(CamposModelo::Inteiro(r.Text(QStringLiteral("IdLinPM"))));
                ImprimeCorpo(s, r);
                linhas.push_back(LinhaIDPedido);
            }
            ImprimeRodapePedido(s, &r);
            // Passes no ids, because a line may still have to go to another place; marking waits
            // until all places are done. The ids join enviadas only after the output has closed
            // without error.
            avisos.append(Conclui(s, {}, QStringLiteral("MENSAGEM ENVIDADA COM SUCESSO PARA O LOCAL %1").arg(lugar)));
            enviadas.insert(enviadas.end(), linhas.begin(), linhas.end());
        } catch (const std::exception& e) {
            s.Descarta();
            avisos.append(impressao::erroDe(QStringLiteral("FALHA AO IMPRIMIR PEDIDO\rDESTINO: ") + destino, e));
            falhadas.insert(falhadas.end(), doLugar.begin(), doLugar.end());
        }
        i = fim;
    }
    std::erase_if(enviadas, [&](qint32 id) { return std::find(falhadas.begin(), falhadas.end(), id) != falhadas.end(); });
    try {
        MarcaEnviadas(enviadas);
    } catch (const std::exception& e) {
        avisos.append(impressao::erroDe(QStringLiteral("FALHA AO IMPRIMIR PEDIDO\rDESTINO: "), e));
    }
    return avisos;
}
