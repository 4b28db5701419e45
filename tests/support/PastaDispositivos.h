#pragma once
#include "base/ValoresPrograma.h"
#include "platform/TextFile.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace kvtest {

// A program folder of its own for each test, where the device settings files are written.
class PastaDispositivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        guardada_ = DV2004RotinasBase::Valores().PastaPrograma;
        DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
        dialogs().clear();
    }
    void TearDown() override { DV2004RotinasBase::Valores().PastaPrograma = guardada_; }

    // Writes a settings file of the program folder (Windows-1252, CR LF).
    void escreveCfg(const QString& nome, const QStringList& linhas)
    {
        ASSERT_TRUE(platform::TextFile::writeLines(pasta.filePath(nome), linhas));
    }
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
    QByteArray conteudo(const QString& nome) const
    {
        QFile f(pasta.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir pasta;

private:
    QString guardada_;
};

} // namespace kvtest
