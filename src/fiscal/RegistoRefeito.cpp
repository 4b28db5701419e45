/*
 * Keeps a hold on the numbering of every series after a company's SQLite register was made again
 * from the company database. The hold is a small file beside the register, and its existence is
 * the whole state: nothing is cached, so each call looks at the disk again. retem writes it,
 * confere refuses a series while it stands, retida and aviso report it, and confirma removes it
 * for a logged-in supervisor. On PostgreSQL, or without a company mark, the path is empty and no
 * hold exists.
 */
#include "fiscal/RegistoRefeito.h"

#include "db/Connection.h"
#include "fiscal/RegistoEmpresa.h"
#include "platform/SafeFile.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace RegistoRefeito {

namespace {
const QString kComoConfirmar = QStringLiteral("Arranque primeiro cada posto da empresa (cada um confere o que imprimiu); depois um supervisor confirma o "
                                              "registo em «Configurar Empresa», separador «Séries», «Confirmar registo refeito».");

// The company's mark, read only where a hold can be (SQLite): nothing asked of a server.
QString marcaDe(db::Connection& cn)
{
    // MIN over an empty table gives NULL, which becomes an empty mark and so no hold.
    return cn.engine() == db::Engine::SQLite ? cn.Scalar(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).toString().trimmed() : QString();
}

// When and where the register was made again, as the hold keeps it.
QString quando(const QString& caminho)
{
    // Used only in messages: an unreadable file gives empty text, and the hold still stands.
    const auto lido = platform::readFirstLine(caminho, 4096);
    return lido ? QString::fromUtf8(*lido).trimmed() : QString();
}
} // namespace

// The hold's path is the register's own with ".refeito" added; empty means no hold is possible,
// and callers test for that before touching the disk.
QString ficheiro(const db::Connection& cn, const QString& marca)
{
    if (cn.engine() != db::Engine::SQLite || marca.isEmpty()) return {};
    return RegistoEmpresa::ficheiro(cn.params().file, marca) + QStringLiteral(".refeito");
}

// A failure here says the register was not made again, so the caller must stop on it: going on
// would leave series numbering with no hold.
platform::Resultado retem(const db::Connection& cn, const QString& marca)
{
    const QString f = ficheiro(cn, marca);
    if (f.isEmpty()) return {};
    const QByteArray texto = QStringLiteral("%1, no posto %2\n")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), EntradaUtilizador::PostoActual())
                                 .toUtf8();
    // Beside the register, wherever the company file is (not the sale point folder); synced.
    QString erro;
    if (!platform::writeFile(f, texto, &erro, QFileInfo(f).absolutePath()))
        return platform::Resultado::falha(platform::Falha::Motor,
                                          QStringLiteral("O registo dos números emitidos não foi feito de novo: a espera das séries não se escreveu (%1).").arg(erro));
    return {};
}

platform::Resultado confere(const db::Connection& cn, const QString& marca, const QString& serie)
{
    const QString f = ficheiro(cn, marca);
    if (f.isEmpty() || !QFileInfo::exists(f)) return {};
    // The three values go in one arg() call, so a "%3" inside the series or the file's text is not
    // taken for a placeholder.
    return platform::Resultado::recusada(QStringLiteral("Série %1 em espera: o registo dos números emitidos foi feito de novo a partir da base de "
                                                        "dados (%2) e só conhece os números que ela tem; um número impresso depois do último dela, "
                                                        "por um posto que não arrancou desde então, seria impresso de novo. %3")
                                             .arg(serie, quando(f), kComoConfirmar));
}

bool retida(db::Connection& cn)
{
    const QString f = ficheiro(cn, marcaDe(cn));
    return !f.isEmpty() && QFileInfo::exists(f);
}

QString aviso(db::Connection& cn)
{
    const QString marca = marcaDe(cn), f = ficheiro(cn, marca);
    if (f.isEmpty() || !QFileInfo::exists(f)) return {};
    return QStringLiteral("O registo dos números emitidos da empresa (%1) foi feito de novo a partir da base de dados (%2): só conhece os números "
                          "que a base de dados tem. Um número que um posto imprimiu depois do último dela não é conhecido até esse posto arrancar "
                          "ou vender, e até lá outro posto imprimi-lo-ia de novo: nenhuma série numera até o registo ser confirmado. %3")
        .arg(RegistoEmpresa::ficheiro(cn.params().file, marca), quando(f), kComoConfirmar);
}

platform::Resultado confirma(db::Connection& cn, const QString& supervisor)
{
    const QString f = ficheiro(cn, marcaDe(cn));
    if (f.isEmpty() || !QFileInfo::exists(f)) return platform::Resultado::recusada(QStringLiteral("Não há registo refeito por confirmar."));
    const users::cls2004UserFact& sessao = users::userFact();
    // The name must be that of this session, trimmed and without regard to case (" ana " matches
    // "ANA"). The empty test comes first because an empty name would match a session with an empty
    // CODIGO.
    if (supervisor.trimmed().isEmpty() || sessao.CODIGO.trimmed().compare(supervisor.trimmed(), Qt::CaseInsensitive) != 0 || !sessao.Supervisor)
        return platform::Resultado::recusada(QStringLiteral("O registo refeito só é confirmado por um supervisor que entrou neste posto."));
    // A removal that fails because the file is already gone counts as confirmed; only a file still
    // there is a failure, and the hold then stays.
    if (!QFile::remove(f) && QFileInfo::exists(f))
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("O registo refeito não foi confirmado: %1 não se apagou.").arg(f));
    return {};
}

} // namespace RegistoRefeito
