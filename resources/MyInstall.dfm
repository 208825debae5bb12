object Form1: TForm1
  Left = 200
  Top = 108
  Width = 435
  Height = 300
  Caption = 'Estimate Ledger V1.1 Installation'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  object Install1: TInstall
    Description.Strings = (
      'These are the main program files for Estimate Ledger.')
    DestDir = '\Estimate Ledger V1.1'
    DestDirType = ddProgramFilesDir
    GroupName = 'Main'
    Information.CompanyName = 'Ledgerwright Software'
    Information.ProductName = 'Estimate Ledger'
    Information.Version = '1.1'
    UseLoadingProgram = True
    BuildInfo.BuildDirectory = 'c:\windows\desktop'
    BuildInfo.OCXName = 'MySetup'
    BuildInfo.URLPath = 'http://www.ledgerwright.example/estledger/setup/'
  end
  object MainTranslator: TTranslator
    lgChineseSimplified.Font.Charset = DEFAULT_CHARSET
    lgChineseSimplified.Font.Color = clWindowText
    lgChineseSimplified.Font.Height = -11
    lgChineseSimplified.Font.Name = 'MS Sans Serif'
    lgChineseSimplified.Font.Style = []
    lgChineseSimplified.FontOverride = False
    lgCzech.Font.Charset = DEFAULT_CHARSET
    lgCzech.Font.Color = clWindowText
    lgCzech.Font.Height = -11
    lgCzech.Font.Name = 'MS Sans Serif'
    lgCzech.Font.Style = []
    lgCzech.FontOverride = False
    lgDanish.Font.Charset = DEFAULT_CHARSET
    lgDanish.Font.Color = clWindowText
    lgDanish.Font.Height = -11
    lgDanish.Font.Name = 'MS Sans Serif'
    lgDanish.Font.Style = []
    lgDanish.FontOverride = False
    lgEnglish.Font.Charset = DEFAULT_CHARSET
    lgEnglish.Font.Color = clWindowText
    lgEnglish.Font.Height = -11
    lgEnglish.Font.Name = 'MS Sans Serif'
    lgEnglish.Font.Style = []
    lgEnglish.FontOverride = False
    lgFrench.Font.Charset = DEFAULT_CHARSET
    lgFrench.Font.Color = clWindowText
    lgFrench.Font.Height = -11
    lgFrench.Font.Name = 'MS Sans Serif'
    lgFrench.Font.Style = []
    lgFrench.FontOverride = False
    lgGerman.Font.Charset = DEFAULT_CHARSET
    lgGerman.Font.Color = clWindowText
    lgGerman.Font.Height = -11
    lgGerman.Font.Name = 'MS Sans Serif'
    lgGerman.Font.Style = []
    lgGerman.FontOverride = False
    lgGreek.Font.Charset = DEFAULT_CHARSET
    lgGreek.Font.Color = clWindowText
    lgGreek.Font.Height = -11
    lgGreek.Font.Name = 'MS Sans Serif'
    lgGreek.Font.Style = []
    lgGreek.FontOverride = False
    lgHebrew.Font.Charset = DEFAULT_CHARSET
    lgHebrew.Font.Color = clWindowText
    lgHebrew.Font.Height = -11
    lgHebrew.Font.Name = 'MS Sans Serif'
    lgHebrew.Font.Style = []
    lgHebrew.FontOverride = False
    lgItalian.Font.Charset = DEFAULT_CHARSET
    lgItalian.Font.Color = clWindowText
    lgItalian.Font.Height = -11
    lgItalian.Font.Name = 'MS Sans Serif'
    lgItalian.Font.Style = []
    lgItalian.FontOverride = False
    lgKorean.Font.Charset = DEFAULT_CHARSET
    lgKorean.Font.Color = clWindowText
    lgKorean.Font.Height = -11
    lgKorean.Font.Name = 'MS Sans Serif'
    lgKorean.Font.Style = []
    lgKorean.FontOverride = False
    lgJapanese.Font.Charset = DEFAULT_CHARSET
    lgJapanese.Font.Color = clWindowText
    lgJapanese.Font.Height = -11
    lgJapanese.Font.Name = 'MS Sans Serif'
    lgJapanese.Font.Style = []
    lgJapanese.FontOverride = False
    lgPortugese.Font.Charset = DEFAULT_CHARSET
    lgPortugese.Font.Color = clWindowText
    lgPortugese.Font.Height = -11
    lgPortugese.Font.Name = 'MS Sans Serif'
    lgPortugese.Font.Style = []
    lgPortugese.FontOverride = False
    lgRussian.Font.Charset = DEFAULT_CHARSET
    lgRussian.Font.Color = clWindowText
    lgRussian.Font.Height = -11
    lgRussian.Font.Name = 'MS Sans Serif'
    lgRussian.Font.Style = []
    lgRussian.FontOverride = False
    lgSpanish.Font.Charset = DEFAULT_CHARSET
    lgSpanish.Font.Color = clWindowText
    lgSpanish.Font.Height = -11
    lgSpanish.Font.Name = 'MS Sans Serif'
    lgSpanish.Font.Style = []
    lgSpanish.FontOverride = False
    lgVietnamese.Font.Charset = DEFAULT_CHARSET
    lgVietnamese.Font.Color = clWindowText
    lgVietnamese.Font.Height = -11
    lgVietnamese.Font.Name = 'MS Sans Serif'
    lgVietnamese.Font.Style = []
    lgVietnamese.FontOverride = False
  end
  object File1: TInstallFile
    Container = Install1
    Order = 1
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'Readme.txt'
    DestName = 'Readme.txt'
  end
  object File2: TInstallFile
    Container = Install1
    Order = 2
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'IllusData.MB'
    DestName = 'IllusData.MB'
  end
  object File3: TInstallFile
    Container = Install1
    Order = 3
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'IllusData.PX'
    DestName = 'IllusData.PX'
  end
  object File4: TInstallFile
    Container = Install1
    Order = 4
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'License.txt'
    DestName = 'License.txt'
  end
  object File5: TInstallFile
    Container = Install1
    Order = 5
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'Order.txt'
    DestName = 'Order.txt'
  end
  object File6: TInstallFile
    Container = Install1
    Order = 6
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'EstLedger.cnt'
    DestName = 'EstLedger.cnt'
    RegisterAsHelp = True
  end
  object File7: TInstallFile
    Container = Install1
    Order = 7
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'EstLedger.exe'
    DestName = 'EstLedger.exe'
  end
  object File8: TInstallFile
    Container = Install1
    Order = 8
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'EstLedger.hlp'
    DestName = 'EstLedger.hlp'
    RegisterAsHelp = True
  end
  object File9: TInstallFile
    Container = Install1
    Order = 9
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'IllusData.db'
    DestName = 'IllusData.db'
  end
end
