/*
 * Runs table copies through cls2004Tabelas and reports them as events instead of progress bars.
 * ExecutaOperacao hands codes 0 to 4 to a cls2004Tabelas object built for the call, and code 5 to
 * CriarCopiarConsulta, which creates the destination from a query's own result. BarraEventos
 * stands where a progress bar is expected and turns its calls into events, while falha raises
 * OnFalha just before a failure is answered. AdoOri and AdoDest must be set by the caller first.
 */
#include "exchange/copy/cls2004CopyTab.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"

using platform::Resultado;

namespace {

// Progress of the newer copier's bar 1 turned into the older copier's events.
struct BarraEventos : BarraCopia {
    cls2004CopyTab& c;
    std::function<void(int)> inicio;
    int mx = 0, v = 0;
    bool fim = true; // the end of the bar raises OnFim
    explicit BarraEventos(cls2004CopyTab& copier) : c(copier) {}
    void setMin(int) override {}
    // IniciarBarra sets the maximum before the value, so whatever inicio raises reaches the
    // listener ahead of the first OnAvanca.
    void setMax(int m) override { mx = m; if (inicio) inicio(m); }
    int max() const override { return mx; }
    void setValue(int x) override
    {
        // Only a rise counts: the setValue(0) that opens the bar stays silent, and a jump from 2
        // to 5 would raise one event, not three.
        if (x > v && c.OnAvanca) c.OnAvanca(1);
        v = x;
    }
    int value() const override { return v; }
    void setVisible(bool b) override
    {
        // Hiding the bar marks the end of the rows, not of the transaction: with code 0 OnFim
        // comes before the commit, so the returned result decides whether the copy stands.
        if (!b && fim && c.OnFim) c.OnFim();
    }
};

// A query column's type, from the values it returned (no catalogue describes a free query).
int tipoDosValores(const db::Recordset& rs, int i)
{
    // rs is const and walking it moves the row position, so a copy does the walking.
    // CriarCopiarConsulta still goes back to the first row before it copies.
    db::Recordset r = rs;
    int tipo = -1;
    for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
        const QVariant v = r.Value(i);
        if (v.isNull()) continue;
        int t;
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Short: t = 20; break;
        case QMetaType::Double: case QMetaType::Float: t = 5; break;
        case QMetaType::QDateTime: t = 135; break;
        case QMetaType::QDate: t = 133; break;
        case QMetaType::QByteArray: t = 205; break;
        default: t = 203; break;
        }
        // Integers and doubles together settle on 5, and any other mixture on 203: the values 3,
        // 2.5, 7 give 20, then 5, then still 5, and a text after them gives 203 for good. A column
        // with nothing but nulls ends as 203 too.
        if (tipo < 0) tipo = t;
        else if (tipo != t) tipo = (tipo == 20 && t == 5) || (tipo == 5 && t == 20) ? 5 : 203;
    }
    return tipo < 0 ? 203 : tipo;
}

} // namespace

Resultado cls2004CopyTab::falha(Resultado r)
{
    if (OnFalha) OnFalha(r.texto());
    return r;
}

Resultado cls2004CopyTab::ExecutaOperacao(const QString& sOrigem, const QString& sDestino, int TipoOperacao, const QString& sFiltroOrigem)
{
    if (TipoOperacao < 0 || TipoOperacao > 5) return Resultado::recusada(QStringLiteral("OPERAÇÃO DE CÓPIA %1 DESCONHECIDA").arg(TipoOperacao));
    // Code 5 has to be taken out here, because cls2004Tabelas gives the same number to another
    // operation, the import of saved batches.
    if (TipoOperacao == 5) return CriarCopiarConsulta(sOrigem, sDestino, sFiltroOrigem);
    cls2004Tabelas t;
    t.AdoOri = AdoOri;
    t.AdoDest = AdoDest;
    t.TipoBDOri = TipoBDOri;
    t.TipoBDDest = TipoBDDest;
    t.NumRegistos = NumRegistos;
    QString semChave;
    BarraEventos barra(*this);
    Resultado ok;
    if (TipoOperacao == 1) {
        // With code 1 the three steps are announced before OperacaoTabela does the work, and OnFim
        // follows even when it fails.
        if (OnInicio) OnInicio(3, QStringLiteral("Criar Tabela ") + sDestino);
        if (OnPasso) OnPasso(0, sDestino);
        if (OnAvanca) OnAvanca(1);
        if (OnPasso) OnPasso(2, sOrigem);
        if (OnAvanca) OnAvanca(1);
        if (OnPasso) OnPasso(1, sDestino);
        if (OnAvanca) OnAvanca(1);
        ok = t.OperacaoTabela(sOrigem, sDestino, 1, sFiltroOrigem, semChave);
        if (OnFim) OnFim();
    } else if (TipoOperacao == 0) {
        if (OnPasso) {
            OnPasso(0, sDestino);
            OnPasso(2, sOrigem);
            OnPasso(1, sDestino);
        }
        // n is the row count that copiaRecordset gives the bar. An empty source raises step 3 but
        // no OnInicio.
        barra.inicio = [this, &sDestino](int n) {
            if (OnPasso) OnPasso(3, sDestino);
            if (n > 0 && OnInicio) OnInicio(n, QStringLiteral("Copiar Registos"));
        };
        t.ObjBarra = &barra;
        ok = t.OperacaoTabela(sOrigem, sDestino, 0, sFiltroOrigem, semChave);
    } else {
        ok = t.OperacaoTabela(sOrigem, sDestino, TipoOperacao, sFiltroOrigem, semChave);
    }
    // Codes 2 and 4 are the ones that count rows; the others hand back the value that went in.
    NumRegistos = t.NumRegistos;
    // A refused CREATE names itself as the older copier did.
    if (!ok && TipoOperacao <= 1) return falha(ok.texto().startsWith(QStringLiteral("FALHA")) ? ok : db::falhaDe(ok, QStringLiteral("CRIAR TABELA:")));
    return ok;
}

Resultado cls2004CopyTab::CriarCopiarConsulta(const QString& consulta, const QString& d, const QString& filtro)
{
    if (!AdoOri || !AdoDest) return falha(Resultado::recusada(QStringLiteral("LIGAÇÃO NÃO DEFINIDA")));
    if (OnPasso) OnPasso(0, d);
    // Opened ahead of the DROP, so a query or a copy that fails later leaves the old destination
    // table in place.
    db::Transaccao tr(*AdoDest);
    if (!tr.ok()) return falha(db::falhaDe(AdoDest->ultimaFalha(), QStringLiteral("FALHA CRIAR TABELA ") + d + u'\r'));
    if (AdoDest->TableExists(d) && AdoDest->Execute(QStringLiteral("DROP TABLE ") + d) < 0)
        return falha(db::falhaDe(AdoDest->ultimaFalha(), QStringLiteral("FALHA CRIAR TABELA ") + d + u'\r'));
    if (OnPasso) OnPasso(2, QStringLiteral("Pesquisa de registos a copiar"));
    // The filter is simply appended, so when one is given consulta must not have a WHERE or an
    // ORDER BY of its own.
    db::Recordset rs = AdoOri->OpenRecordset(filtro.trimmed().isEmpty() ? consulta : consulta + QStringLiteral(" WHERE ") + filtro);
    if (!rs.ok()) return falha(db::falhaDe(AdoOri->ultimaFalha(), QStringLiteral("FALHA PESQUISA TABELA ") + consulta + u'\r'));
    if (OnPasso) OnPasso(1, d);
    std::vector<cls2004Tabelas::Coluna> colunas;
    std::vector<int> tipos;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        cls2004Tabelas::Coluna c;
        c.nome = rs.FieldName(i);
        c.tipo = tipoDosValores(rs, i);
        colunas.push_back(c);
        tipos.push_back(c.tipo);
    }
    rs.MoveFirst();
    cls2004Tabelas t;
    t.AdoOri = AdoOri;
    t.AdoDest = AdoDest;
    if (Resultado r = t.CriarTabela(colunas, d); !r) return falha(db::falhaDe(r, QStringLiteral("CRIAR TABELA:")));
    if (OnPasso) OnPasso(3, QStringLiteral("Inicio da Copia de Registos"));
    if (rs.RecordCount() > 0 && OnInicio)
        OnInicio(rs.RecordCount(), QStringLiteral("inicio da Copia de Registos de ") + QString::number(rs.RecordCount()));
    BarraEventos barra(*this);
    // OnFim is raised below, after the commit, so the bar must not raise it when the last row is
    // in.
    barra.fim = false;
    t.ObjBarra = &barra;
    if (Resultado r = t.copiaRecordset(rs, tipos, consulta, d); !r) return falha(r);
    if (!tr.Commit())
        return falha(db::falhaDe(AdoDest->ultimaFalha(), QStringLiteral("FALHA COPIAR DADOS DE ") + consulta + QStringLiteral(" PARA ") + d + u'\r'));
    if (OnPasso) OnPasso(2, QStringLiteral("Fim da Copia de Registos"));
    if (OnFim) OnFim();
    return {};
}
