/*
 * Finds a stored listing the user may open, or takes a record already read, and launches the
 * screen for its kind. Both public methods settle the connection and the parameter bag first, then
 * branch to ImprimirDirectamente or AbrirVisualizador, which pack their inputs through entradas
 * and end in listagens::AbreEcra. The connection and launch options travel in members, so they
 * must be set before that branch. Failures come back as results, and exceptions caught on the way
 * are turned into results too.
 */
#include "listings/runtime/cls2004ListaVer.h"

#include "db/Connection.h"
#include "db/LigacaoPrincipal.h"
#include "db/Recordset.h"
#include "db/RotinasEstrutura.h"
#include "db/TipoFalha.h"
#include "listings/runtime/Cls2004ListaGet.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"

#include <cmath>

using listagens::EcraListagem;

namespace {
// Rounds to the nearest whole number, halves away from zero: a value of 1.5 gives 2, where a plain
// cast would give 1.
qint16 tipoListagem(const QString& texto)
{
    return qint16(std::lround(platform::Val(texto)));
}

// A screen's failure under the launcher's words ("...( <its text>)"), its kind and the system's
// words kept.
platform::Resultado sobLancador(const platform::Resultado& r, const QString& texto)
{
    // texto arrives with one place marker left. For listing 12 the caller's arg fills %1, the
    // lowest marker, giving "Nº 12" and leaving %2, which this arg fills with the failure's own
    // text. A texto without a marker would lose that text.
    return platform::Resultado::falha(r.tipo(), texto.arg(r.texto()), r.textoMotor());
}
} // namespace

platform::Resultado cls2004ListaVer::MostrarListagem(QWidget* Dono, qint32 NumListagem, std::shared_ptr<Cls2004ListaParSql>& myParSQL,
                                      bool Ver, db::Connection* AdoCn, bool bPrint, const QString& Impressora,
                                      const QString& sConnString, bool UsoModal, bool Isolada, bool CriarFicheiro,
                                      const QString& NomeFicheiro, bool EnviaEmail)
{
    dono_ = Dono;
    usoModal_ = UsoModal;
    isolada_ = Isolada;
    criarFicheiro_ = CriarFicheiro;
    nomeFicheiro_ = NomeFicheiro;
    enviaEmail_ = EnviaEmail;
    try {
        if (AdoCn) {
            cn_ = AdoCn;
            // With the caller's connection this object holds no share of its own. Reset drops only
            // this object's share of an earlier connection: a screen that kept its copy of the
            // pointer still has it open.
            propria_.reset();
        } else {
            propria_ = std::make_shared<db::Connection>();
            const QString cs = sConnString.trimmed().isEmpty() ? db::ligacaoPrincipal() : sConnString;
            if (!propria_->Open(cs)) throw db::DbError(propria_->lastErrorNumber(), propria_->lastError());
            cn_ = propria_.get();
        }
        // User codes are stored through SQLTexto: the same replacement, then a bound value.
        QString utilizador = users::userFact().CODIGO;
        utilizador.replace(u'\'', QChar(0x00B4));
        // The registration filter sits inside the subquery, so it narrows the user's own rows and
        // not the listings open to all. The values are bound by position, user code first and
        // number second; a further marker added between them would need its value in the same
        // place.
        const QString sql = QStringLiteral("SELECT * FROM ") + DV2004CommonDlg::TabelaListagens({}) +
                            QStringLiteral(" WHERE ( TodosListagem = 1 OR  NumListagem IN (  SELECT NumListagem FROM ") +
                            DV2004RotinasBase::TabelaUserLista({}) + QStringLiteral(" WHERE CodUser = ? ") +
                            DV2004RotinasBase::FiltroRegistoListagens() + QStringLiteral(" )  ) AND NumListagem = ?");
        db::Recordset rs = cn_->Query(sql, {utilizador, NumListagem});
        // A listing that exists but is not open to this user gives no row either, so both cases
        // get the same answer.
        if (rs.Eof()) return platform::Resultado::recusada(QStringLiteral("Mapa/Listagem Nº %1 não existe no sistema.").arg(NumListagem));
        const QString layout = rs.Text(QStringLiteral("ConfListagem")).trimmed();
        // The caller's printer wins over the stored one; a name of blanks counts as none given.
        const QString impressora = Impressora.trimmed().isEmpty() ? rs.Text(QStringLiteral("ImpressoraListagem")).trimmed()
                                                                  : Impressora;
        const qint16 tipo = tipoListagem(rs.Text(QStringLiteral("TemListagem")));
        const QString referencia = rs.Text(QStringLiteral("RefListagem")).trimmed();
        // The bag goes into the caller's own pointer, so the caller can read it after the launch.
        // It is created only once the row is found: a refused listing leaves a null pointer null.
        if (!myParSQL) myParSQL = std::make_shared<Cls2004ListaParSql>();
        // Kinds 2 and 3 open their screen even when bPrint is set. A file request also takes the
        // viewer path, because only that path passes on the file name. Kind 0 with bPrint goes to
        // the direct print, which refuses it.
        const platform::Resultado aberta = (bPrint && tipo <= 1 && !CriarFicheiro)
                                               ? ImprimirDirectamente(NumListagem, tipo, layout, impressora, myParSQL)
                                               : AbrirVisualizador(NumListagem, tipo, layout, impressora, myParSQL, Ver, referencia);
        if (!aberta) return sobLancador(aberta, QStringLiteral("Falhar ao carregar a Listagem Nº %1\r( %2)").arg(NumListagem));
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("FALHA AO CARREGAR DEFINIÇÕES DA LISTAGEM/MAPA"));
    }
}

listagens::EntradasListagem cls2004ListaVer::entradas(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                                                     const std::shared_ptr<Cls2004ListaParSql>& par) const
{
    listagens::EntradasListagem e;
    e.Dono = dono_;
    e.AdoCn = cn_;
    // The shared pointer travels beside the raw one, so whoever keeps a copy keeps a connection
    // opened here alive. It is empty when the caller supplied the connection.
    e.Propria = propria_;
    e.ListagemLayout = layout;
    e.Parametros = par;
    e.Impressora = impressora;
    e.NumeroListagem = numero;
    e.Tipo = tipo;
    return e;
}

platform::Resultado cls2004ListaVer::AbrirVisualizador(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                                                       const std::shared_ptr<Cls2004ListaParSql>& par, bool ver, const QString& referencia)
{
    listagens::EntradasListagem e = entradas(numero, tipo, layout, impressora, par);
    e.AutoVer = ver;
    e.Ficheiro = nomeFicheiro_;
    e.UsoMail = enviaEmail_;
    e.UsoModal = usoModal_;
    e.Referencia = referencia;
    EcraListagem ecra;
    switch (tipo) {
    case 0: ecra = isolada_ ? EcraListagem::GrelhaIsolada : EcraListagem::Grelha; break;
    case 1:
        // Writing a file takes precedence over isolation: a report with both flags set opens
        // Ficheiro, not PrevisaoIsolada. Kinds 2 and 3 have a single screen whatever the flags.
        ecra = criarFicheiro_ ? EcraListagem::Ficheiro : isolada_ ? EcraListagem::PrevisaoIsolada : EcraListagem::Previsao;
        break;
    case 2: ecra = EcraListagem::Comando; break;
    case 3: ecra = EcraListagem::Texto; break;
    default:
        // Nothing could run it: told, not passed off as shown.
        return platform::Resultado::recusada(QStringLiteral("Tipo de listagem %1 desconhecido.").arg(tipo));
    }
    return listagens::AbreEcra(ecra, e);
}

platform::Resultado cls2004ListaVer::ImprimirDirectamente(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                                                          const std::shared_ptr<Cls2004ListaParSql>& par)
{
    // A grid has no direct print, so it is refused before any screen is asked for.
    if (tipo == 0) return platform::Resultado::recusada(QStringLiteral("Opção não implentada para este tipo de listagem"));
    const listagens::EntradasListagem e = entradas(numero, tipo, layout, impressora, par);
    return listagens::AbreEcra(EcraListagem::ImpressaoDirecta, e);
}

platform::Resultado cls2004ListaVer::MostrarRegistoListagem(db::Connection* cn, const platform::ResultadoDe<Cls2004ListaGet>& registo,
                                                            std::shared_ptr<Cls2004ListaParSql>& myParSQL, bool Ver, bool imprimir)
{
    try {
        if (!cn) return platform::Resultado::recusada(QStringLiteral("ERRO A VISUALIZAR LISTAGEM: Falta ligação ao dados"));
        // The failed read has to be answered before the record is dereferenced below, since there
        // is then no record to use.
        if (!registo) return db::falhaDe(registo.resultado(), QStringLiteral("(VER)-"));
        const Cls2004ListaGet& r = *registo;
        // Only a report listing runs from its record: another kind was refused without a word.
        if (!r.Especial) return platform::Resultado::recusada(QStringLiteral("A Listagem Nº %1 não é um mapa.").arg(r.Numero));
        cn_ = cn;
        propria_.reset();
        if (!myParSQL) myParSQL = std::make_shared<Cls2004ListaParSql>();
        if (imprimir) {
            // The kind is passed as 1 because the Especial test above has let only report listings
            // through.
            if (const platform::Resultado impressa = ImprimirDirectamente(r.Numero, 1, r.Layout, r.Impressora, myParSQL); !impressa)
                return sobLancador(impressa, QStringLiteral("FALHA AO IMPRIMIR LISTAGEM Nº %1\r\n( %2)").arg(r.Numero));
        } else if (const platform::Resultado vista = AbrirVisualizador(r.Numero, 1, r.Layout, r.Impressora, myParSQL, Ver, {}); !vista) {
            return sobLancador(vista, QStringLiteral("FALHA AO VISUALIZAR LISTAGEM Nº %1\r( %2)").arg(r.Numero));
        }
        return {};
    } catch (const std::exception& e) {
        return db::falhaDaExcepcao(e, platform::Falha::Motor);
    }
}
