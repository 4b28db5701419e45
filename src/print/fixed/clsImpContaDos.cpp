/*
 * Prints a table's bill from a template and then marks the table's lines as billed. LeModelo sorts
 * the template into header, line and footer entries; for each copy the lines are queried again and
 * every entry passes through Expande, FormataCampo and ValorCampo to become printer bytes.
 * ValorCampo reads the public members, so ImprimirContaMesa fills them before printing starts. The
 * output is closed before the command runs and the lines are marked, so an earlier failure
 * discards it and leaves the table untouched.
 */
#include "print/fixed/clsImpContaDos.h"

#include "base/Brel2004Rotinas.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/CalculoValores.h"
#include "print/CamposModelo.h"
#include "print/SaidaImpressao.h"
#include "print/SaidaRaw.h"
#include "platform/VbError.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <QTime>

namespace {

const QString kFalha = QStringLiteral("FALHA AO IMPRIMIR PEDIDO");

// Throws instead of returning an empty text, so a template that asks for a line column in the
// wrong place fails the whole bill through the catch in ImprimirContaMesa.
QString colunaLinha(const db::Recordset* linha, const QString& nome)
{
    // Line codes belong to account lines ("#L0:"): a header or footer has no current line.
    if (!linha || linha->Eof()) throw platform::VbError(3021, QStringLiteral("Sem linha de conta para o campo %1.").arg(nome));
    if (!linha->HasField(nome)) throw platform::VbError(3265, QStringLiteral("Coluna %1 em falta.").arg(nome));
    return linha->Text(nome).trimmed();
}

} // namespace

void clsImpContaDos::setPasta(const QString& pasta)
{
    pasta_ = pasta;
    // The printer definition is looked up by Impressora itself, so it needs the same folder as the
    // templates.
    Impressora.setPasta(pasta);
}

QString clsImpContaDos::SqlLinhas() const
{
    // A table name cannot be a bound value, so it is put into the text; an empty setting falls
    // back to Produto.
    const QString produto = Brel2004Rotinas::Tabelas().Produto.isEmpty() ? QStringLiteral("Produto") : Brel2004Rotinas::Tabelas().Produto;
    // The summary merges rows of the same product and price: 2 and then 1 at 1.50 become one row
    // of 3, while the same product at another price stays apart. The smallest IdLinPM keeps the
    // rows in the order in which each first appeared.
    if (Impressora.Resumo)
        return QStringLiteral("SELECT P.RefProduto, P.DescProduto, P.TIVAProduto, P.UnidProduto, ML.RefArtLinPM, "
                              "SUM(ML.QtArtLinPM) AS QtArtLinPM, ML.PvpArtLinPM, MIN(ML.IdLinPM) AS IdLinPM "
                              "FROM MesaPedidoLinha ML INNER JOIN %1 P ON P.REFPRODUTO = ML.RefArtLinPM "
                              "WHERE ML.MsgLinPM = 0 "
                              "GROUP BY ML.CodMesa, P.RefProduto, P.DescProduto, P.TIVAProduto, P.UnidProduto, ML.RefArtLinPM, ML.PvpArtLinPM "
                              "HAVING ML.CodMesa = ? ORDER BY MIN(ML.IdLinPM)")
            .arg(produto);
    return QStringLiteral("SELECT P.RefProduto, P.DescProduto, P.TIVAProduto, P.UnidProduto, ML.RefArtLinPM, ML.QtArtLinPM, "
                          "ML.PvpArtLinPM, ML.IdLinPM FROM MesaPedidoLinha ML INNER JOIN %1 P ON P.REFPRODUTO = ML.RefArtLinPM "
                          "WHERE ML.CodMesa = ? AND ML.MsgLinPM = 0 ORDER BY ML.IdLinPM")
        .arg(produto);
}

void clsImpContaDos::LeModelo()
{
    // The object can print more than once, so entries from the previous template must go first.
    cabecalho_.clear();
    linhas_.clear();
    rodape_.clear();
    // One copy unless the template has a #V0: line; if it has several, the last one counts.
    vias_ = 1;
    const QString pasta = pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_;
    for (const QString& l : CamposModelo::LeModelo(pasta, Modelo)) {
        const QString tag = l.left(4).toUpper();
        if (tag == u"#V0:") {
            const long n = CamposModelo::Inteiro(l.mid(4));
            vias_ = n < 1 ? 1 : n > 32767 ? 32767 : int(n);
            continue;
        }
        // Lines without the form #, letter, digit, colon are skipped, so other text in the
        // template does no harm to the bill.
        if (tag.size() != 4 || tag[0] != u'#' || tag[3] != u':') continue;
        const QChar digito = tag[2];
        if (digito < u'0' || digito > u'2') continue;
        // C goes to the header, L to the account lines and R to the footer; another letter is
        // dropped. For example, #L0: followed by text adds that text to linhas_ with type 0.
        std::vector<Entrada>* lista = tag[1] == u'C' ? &cabecalho_ : tag[1] == u'L' ? &linhas_ : tag[1] == u'R' ? &rodape_ : nullptr;
        if (lista) lista->push_back({l.mid(4), qint16(digito.unicode() - u'0')});
    }
}

Currency clsImpContaDos::ValorLinha(const db::Recordset& linha) const
{
    const Currency qt = DV2004RotinasBase::TextoParaMoeda(colunaLinha(&linha, QStringLiteral("QtArtLinPM")));
    const Currency pvp = DV2004RotinasBase::TextoParaMoeda(colunaLinha(&linha, QStringLiteral("PvpArtLinPM")));
    // Each line is rounded before it is added, so the total agrees with the printed line values.
    // Halves go to the even digit: 1.5 at 0.35 is 0.525, which gives 0.52 with two decimals.
    return platform::arredonda(qt * pvp, CalculoValores::NumeroCasasDecimais(config::configBase().VendasFormato),
                               platform::Rounding::HalfEven);
}

QString clsImpContaDos::ValorCampo(const QString& codigo, const QString& formato, const db::Recordset* linha) const
{
    using CamposModelo::Valor;
    const QString grupo = codigo.left(1).toUpper();
    // A code is one letter and up to two digits: T4 gives group T and number 4. An unknown group
    // or number leaves the value at its default and raises no error.
    const long n = CamposModelo::Inteiro(codigo.mid(1, 2));
    const config::Cls2004Empresa& e = config::empresa();
    // Goes through Currency instead of copying the column's text; like colunaLinha, it throws when
    // there is no current line.
    auto numero = [&](const char* coluna) { return Valor::deMoeda(DV2004RotinasBase::TextoParaMoeda(colunaLinha(linha, QString::fromLatin1(coluna)))); };
    Valor v;
    if (grupo == u"E") {
        const QString t[] = {e.AppEmpresa, e.AppEmpObs, e.AppEmpMorada, e.AppEmpLocal, e.AppEmpCPostal,
                             e.AppEmpTelefone, e.AppEmpCapitalSocial, e.AppEmpConservatoria, e.AppEmpNCtr};
        if (n >= 1 && n <= 9) v = Valor::deTexto(t[n - 1]);
    } else if (grupo == u"P") {
        if (n >= 1 && n <= 5) v = Valor::deTexto(config::configBase().ParametroBIG(int(n)));
    } else if (grupo == u"C") {
        // Copies 1 to 3 have names of their own; from the fourth on, C3 prints COPIA.
        static const char* vias[] = {"Original", "Duplicado", "Triplicado"};
        if (n == 1) v = Valor::deTexto(Mesa);
        else if (n == 2) v = Valor::deTexto(users::userFact().CODIGO);
        else if (n == 3) v = Valor::deTexto(NumVia >= 1 && NumVia <= 3 ? QString::fromLatin1(vias[NumVia - 1]) : QStringLiteral("COPIA"));
        else if (n == 4) v = Valor::deTexto(MesaNome);
        else if (n == 5) v = Valor::deTexto(MesaGrupo);
    } else if (grupo == u"T") {
        // TotalDoc is still growing while the lines print, so T1 is the full total only in the
        // footer. T4 is the change: 20.00 handed over for 17.50 gives 2.50.
        if (n == 1) v = Valor::deMoeda(TotalDoc);
        else if (n == 2) v = Valor::deMoeda(TotalPagar);
        else if (n == 3) v = Valor::deMoeda(TotalEntregue);
        else if (n == 4) v = Valor::deMoeda(TotalEntregue - TotalPagar);
    } else if (grupo == u"L") {
        if (n == 1) v = Valor::deTexto(colunaLinha(linha, QStringLiteral("RefProduto")));
        else if (n == 2) v = Valor::deTexto(colunaLinha(linha, QStringLiteral("DescProduto")));
        else if (n == 3) v = Valor::deTexto(colunaLinha(linha, QStringLiteral("UnidProduto")));
    } else if (grupo == u"V") {
        // Numbers of the line: read as numbers, so their text is the same on every engine.
        if (n == 1) v = numero("QtArtLinPM");
        else if (n == 2) v = numero("PvpArtLinPM");
        else if (n == 3) {
            // Called only for its check: it throws when linha is null or past the end, before the
            // next line dereferences the pointer.
            colunaLinha(linha, QStringLiteral("QtArtLinPM"));
            v = Valor::deMoeda(ValorLinha(*linha));
        } else if (n == 4) v = numero("TIVAProduto");
        else if (n == 5) v = numero("IdLinPM");
    } else if (grupo == u"D") {
        // An invalid time beside a valid date makes QDateTime use midnight, so the value is
        // today's date at 00:00.
        if (n == 1) v = Valor::deData(QDateTime(QDate::currentDate(), QTime()));
    } else if (grupo == u"H") {
        if (n == 1) v = Valor::deTexto(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    }
    return v.Formata(formato);
}

QByteArray clsImpContaDos::FormataCampo(const QString& campo, const db::Recordset* linha) const
{
    // A field in square brackets is a printer sequence: its inner text goes to SequenciaEscape and
    // skips alignment and text conversion.
    if (campo.startsWith(u'[') && campo.endsWith(u']')) return Impressora.SequenciaEscape(campo.mid(1, campo.size() - 2));
    const CamposModelo::Campo c = CamposModelo::Partes(campo);
    // Alignment comes after TextoImprimivel and before the conversion to bytes, so the field's
    // width is applied to the text as it will be printed.
    return TextoImpressora(CamposModelo::Alinha(TextoImprimivel(ValorCampo(c.codigo, c.formato, linha)), c.alinhamento, c.largura));
}

QByteArray clsImpContaDos::Expande(const QString& texto, const db::Recordset* linha) const
{
    return CamposModelo::Expande(texto, [&](const QString& campo) { return FormataCampo(campo, linha); });
}

void clsImpContaDos::EscreveLinha(SaidaImpressao& s, const QByteArray& bytes) const
{
    // With CRLFOFF the definition's own line ending is added by hand; otherwise the output's Linha
    // takes care of the line.
    if (Impressora.CRLFOFF) s.Escreve(bytes + Impressora.CRLF);
    else s.Linha(bytes);
}

void clsImpContaDos::MarcaFacturadas()
{
    // The update counts only once Commit succeeds. Failures are thrown, and ImprimirContaMesa
    // turns them into a notice.
    db::Transaccao t(*AdoCn);
    if (!t.ok()) throw db::DbError(0, AdoCn->lastError());
    // Covers every row of the table, including those with a non-zero MsgLinPM that SqlLinhas
    // leaves off the bill.
    AdoCn->Exec(QStringLiteral("UPDATE MesaPedidoLinha SET StContaLinPM = 1 WHERE CodMesa = ?"), {Mesa});
    if (!t.Commit()) throw db::DbError(0, AdoCn->lastError());
}

impressao::Impressao clsImpContaDos::ImprimirContaMesa(const QString& mesa, const QString& mesaNome, const QString& mesaGrupo,
                                       const QString& modelo, const QString& modImp, Currency totPagar, Currency totEntregue)
{
    Modelo = modelo.trimmed();
    Mesa = mesa;
    MesaNome = mesaNome;
    MesaGrupo = mesaGrupo;
    TotalEntregue = totEntregue;
    TotalPagar = totPagar;
    const CargaImpressora carga = Impressora.LoadImpressora(modImp);
    // Nothing has been opened or sent yet, so the loading result is returned as it stands.
    if (!carga) return carga.resultado;
    const QString pasta = pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_;
    SaidaImpressao s;
    s.setDefinicao(&Impressora);
    try {
        LeModelo();
        s.Abre(Impressora.Printer, pasta);
        const QString sql = SqlLinhas();
        // The counter is a member because field C3 reads it to name the copy.
        for (NumVia = 1; NumVia <= vias_; ++NumVia) {
            db::Recordset r = AdoCn->Query(sql, {Mesa});
            if (!r.ok()) throw db::DbError(0, r.error());
            // A table with no lines writes nothing for this copy, not even the header.
            if (r.isEmpty()) continue;
            for (long i = CamposModelo::LinhasEmBranco(Impressora.Topo); i > 0; --i) s.Linha(QByteArray());
            for (const Entrada& e : cabecalho_)
                if (e.tipo == 0) EscreveLinha(s, Expande(e.texto, nullptr));
            // Starts again for each copy; without this, a bill of 12.00 would show 24.00 on the
            // second one.
            TotalDoc = Currency();
            for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
                // Added before the line is written, so T1 inside a line includes that line: 10.00
                // and then 2.50 show 10.00 and 12.50.
                TotalDoc = TotalDoc + ValorLinha(r);
                for (const Entrada& e : linhas_)
                    if (e.tipo == 0) EscreveLinha(s, Expande(e.texto, &r));
            }
            for (const Entrada& e : rodape_)
                if (e.tipo == 0) EscreveLinha(s, Expande(e.texto, nullptr));
        }
        s.Fecha();
    } catch (const std::exception& e) {
        // A failure before Abre leaves no open output, hence the check.
        if (s.aberta()) s.Descarta();
        const impressao::Aviso a = impressao::erroDe(kFalha, e);
        return platform::Resultado::falha(platform::Falha::Motor, a.texto, a.motor);
    }
    // The bill went out; the definition's command after it (a cutter, a drawer) that does not
    // start is told, the bill still billed.
    impressao::Avisos avisos = carga.avisos;
    if (!Impressora.Comando.isEmpty())
        if (const platform::Resultado corrido = SaidaRaw::ExecutaComando(Impressora.Comando); !corrido)
            avisos.append(impressao::Aviso::erro(corrido.texto(), corrido.textoMotor()));
    if (!Impressora.CancelMsg) avisos.append(impressao::Aviso::mensagem(QStringLiteral("IMPRESSÃO DE CONTA CONCLUÍDA COM SUCESSO"), QString(), 0));
    try {
        MarcaFacturadas();
    } catch (const std::exception& e) {
        // The bill is out: the lines left unmarked are told beside it.
        avisos.append(impressao::erroDe(kFalha, e));
    }
    return avisos;
}
