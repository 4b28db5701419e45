#include "base/TrabalhoCopia.h"

#include "base/ValoresPrograma.h"
#include "db/ConnectionString.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TrabalhoCopia::LoadAllCfg(const QString& ficheiroLigacao, const QString& ficheiroJob, bool processar,
                               const QDateTime& agora)
{
    titulo_ = QStringLiteral("Processar Cópias");
    prefixo_.clear();
    zip_.clear();
    pastaCopy_.clear();
    ligacao_.clear();
    bases_.clear();
    zipar_.clear();
    copiar_.clear();
    dias_ = 0;
    eliminar_ = false;
    Mensagem.clear();

    QString erro;
    const auto linhas = platform::TextFile::readLines(ficheiroJob, &erro);
    if (!linhas) {
        Mensagem = QStringLiteral("LER CONFIGURAÇÃO: ") + erro;
        return false;
    }
    auto macros = [&](QString v) {
        if (processar) {
            v.replace(QStringLiteral("%DATA%"), agora.toString(QStringLiteral("yyyyMMdd")), Qt::CaseInsensitive);
            v.replace(QStringLiteral("%HORA%"), agora.toString(QStringLiteral("HHmmss")), Qt::CaseInsensitive);
        }
        return v;
    };
    for (const QString& l : *linhas) {
        const qsizetype p = l.indexOf(u'=');
        if (p < 1) continue;
        const QString k = l.left(p).trimmed().toUpper();
        const QString v = l.mid(p + 1).trimmed();
        if (k == u"T" && !v.isEmpty()) titulo_ = v;
        else if (k == u"B" && !v.isEmpty()) bases_ << v;
        else if (k == u"L") prefixo_ = macros(v);
        else if (k == u"D") zip_ = macros(v);
        else if (k == u"F" && !v.isEmpty()) zipar_ << macros(v);
        else if (k == u"A") pastaCopy_ = v;
        else if (k == u"C" && !v.isEmpty()) copiar_ << macros(v);
        else if (k == u"N") dias_ = v.toInt();
        else if (k == u"E") eliminar_ = v == u"1";
    }
    // The server connection: the program's main connection string (the connection file's
    // first line, already deciphered by the start routine).
    ligacao_ = DV2004RotinasBase::Valores().LigacaoPrincipal;
    if (ligacao_.isEmpty() && !QFileInfo::exists(ficheiroLigacao)) {
        Mensagem = QStringLiteral("LER LIGAÇÃO: ") + QStringLiteral("%1 não existe").arg(ficheiroLigacao);
        return false;
    }
    return true;
}

QString TrabalhoCopia::MostraConfiguracao() const
{
    QStringList l;
    for (const QString& b : bases_) l << QStringLiteral("BD: ") + b + QStringLiteral(" -> ") + prefixo_ + b + QStringLiteral(".BAK");
    if (!zip_.isEmpty()) {
        l << QStringLiteral("ZIP: ") + zip_;
        for (const QString& f : zipar_) l << QStringLiteral("   ") + f;
    }
    if (!pastaCopy_.isEmpty()) {
        l << QStringLiteral("Copiar para: ") + pastaCopy_;
        for (const QString& c : copiar_) l << QStringLiteral("   ") + c;
        if (eliminar_) l << QStringLiteral("Eliminar ficheiros com mais de %1 dia(s)").arg(dias_);
    }
    return l.join(QStringLiteral("\r\n"));
}

bool TrabalhoCopia::ExecutarBackups()
{
    info(QStringLiteral("Executar BACKUP's..."));
    if (ligacao_.isEmpty()) {
        info(QStringLiteral("Ligação ao Servidor não Definida."));
        return false;
    }
    const db::ConnectionParams principal = db::parseConnectionString(ligacao_);
    const auto falha = [this](const QString& erro) {
        if (OnErrorBackup) {
            OnErrorBackup(QStringLiteral(" Erro!"));
            OnErrorBackup(erro);
        }
        return false;
    };
    // Each name is its own database on the main connection's server; a failure names it.
    const auto copia = [&](const QString& nome) {
        db::ConnectionParams alvo;
        QString erro;
        const QString destino = prefixo_ + nome + QStringLiteral(".BAK");
        if (Cancelar && Cancelar()) return falha(nome + QStringLiteral(": Cancelado pelo utilizador"));
        if (!CopiaSeguranca::BaseDadosNomeada(principal, nome, alvo, &erro)
            || !CopiaSeguranca::CopiaBaseDados(alvo, destino, &erro, Cancelar)) {
            if (!erro.contains(nome)) erro = nome + QStringLiteral(": ") + erro;
            return falha(erro);
        }
        info(QStringLiteral(" OK!"));
        if (AposBackup) AposBackup(db::databaseName(alvo), QFileInfo(destino).absoluteFilePath());
        return true;
    };
    if (OnBegin) OnBegin(int(bases_.size()));
    for (const QString& b : bases_) {
        if (b.contains(u'*') || b.contains(u'?') || b.contains(u'%')) {
            info(QStringLiteral("  >>> ") + b);
            QStringList nomes;
            QString erro;
            if (!CopiaSeguranca::BasesDadosQueCombinam(ligacao_, b, nomes, &erro)) return falha(b + QStringLiteral(": ") + erro);
            if (OnAddOp) OnAddOp(int(nomes.size()));
            for (const QString& n : nomes) {
                if (OnExecute) OnExecute();
                if (OnInformacaoLinha) OnInformacaoLinha(QStringLiteral("      ->") + n + QStringLiteral("..."));
                if (!copia(n)) return false;
            }
            continue;
        }
        if (OnExecute) OnExecute();
        if (OnInformacaoLinha) OnInformacaoLinha(QStringLiteral("  >") + b + QStringLiteral("..."));
        if (!copia(b)) return false;
    }
    return true;
}

bool TrabalhoCopia::CriarFicheiroZIP()
{
    info(QStringLiteral("Compactar Ficheiros> ") + zip_);
    if (OnBegin) OnBegin(int(zipar_.size()));
    if (QFileInfo::exists(zip_)) QFile::remove(zip_);
    QStringList ficheiros;
    for (const QString& f : zipar_) {
        if (OnExecute) OnExecute();
        if (QFileInfo(f).fileName().isEmpty()) {
            info(QStringLiteral("Erro>") + f + QStringLiteral(" não existe!"));
            continue;
        }
        info(QStringLiteral("Copiar ") + f);
        ficheiros << f;
    }
    if (OnBeginZIP) OnBeginZIP();
    QString descricao;
    const int r = CopiaSeguranca::CompactaFicheiros(zip_, ficheiros, FileStatusZIP, &descricao);
    if (OnEndZIP) OnEndZIP();
    if (r != 0) {
        if (ErroComponenteZIP) ErroComponenteZIP(r, descricao);
        if (OnErrorZIP) OnErrorZIP(CopiaSeguranca::TextoErroZIP(r, descricao));
        return false;
    }
    return true;
}

bool TrabalhoCopia::DeleteOldFiles(int dias, const QString& pasta, const QDate& hoje)
{
    const QFileInfoList fs = QDir(pasta).entryInfoList(QDir::Files);
    if (fs.isEmpty()) {
        Mensagem = QStringLiteral("Pasta destino não tinha ficheiros...");
        return true;
    }
    int n = 0;
    for (const QFileInfo& f : fs) {
        if (f.lastModified().date().daysTo(hoje) >= dias) {
            if (!QFile::remove(f.absoluteFilePath())) {
                Mensagem = QStringLiteral("Erro a eliminar Ficheiros: ") + QStringLiteral("%1").arg(f.fileName());
                return false;
            }
            ++n;
        }
    }
    info(QStringLiteral("Foram removidos ") + QString::number(n) + QStringLiteral(" ficheiro(s)"));
    return true;
}

bool TrabalhoCopia::CopiarFicheirosIndicados()
{
    info(QStringLiteral("Executar Copias's..."));
    QDir().mkpath(pastaCopy_);
    int n = 0;
    for (const QString& c : copiar_) {
        info(QStringLiteral("Copiar: ") + c);
        const QFileInfo fi(c);
        const QStringList nomes = fi.fileName().contains(u'*') || fi.fileName().contains(u'?')
                                      ? fi.dir().entryList({fi.fileName()}, QDir::Files)
                                      : QStringList{fi.fileName()};
        for (const QString& nome : nomes) {
            const QString origem = fi.dir().filePath(nome), destino = QDir(pastaCopy_).filePath(nome);
            if (QFileInfo::exists(destino)) QFile::remove(destino);
            if (!QFile::copy(origem, destino)) {
                info(QStringLiteral("Erro a Copiar Ficheiro(s):") + origem);
                return false;
            }
            ++n;
        }
    }
    info(QStringLiteral("%1 ficheiro(s) copiado(s)").arg(n));
    return true;
}
