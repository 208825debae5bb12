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
  object BackDrop1: TBackdrop
    Left = 0
    Top = 0
    Width = 427
    Height = 273
    Direction = bdDown
    EndColor = clTeal
    StartColor = clGreen
  end
  object ProductLabel1: TRotate3DLabel
    Left = 10
    Top = 10
    Width = 300
    Height = 30
    Caption = 'Estimate Ledger V1.1'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -24
    Font.Name = 'Arial'
    Font.Style = [fsBold]
    LabelStyle.AShadeLTSet = False
  end
  object Install1: TInstall
    Description.Strings = (
      'These are the main program files for Estimate Ledger.')
    DestDir = '\Estimate Ledger V1.1'
    DestDirType = ddProgramFilesDir
    GroupName = 'Main'
    Information.CompanyName = 'Ledgerwright Software'
    Information.ProductName = 'Estimate Ledger'
    Information.Version = '1.1'
    PresetupFiles.Strings = (
      'c:\program files\norvane32\version30\IDAPINST.DLL')
    State = fcsNone
    UseLoadingProgram = True
    BuildInfo.BuildDirectory = 'c:\windows\desktop'
    BuildInfo.OCXName = 'MySetup'
    BuildInfo.SignCode = False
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
  object DialogManager1: TDialogManager
    Container = Install1
    RelativeLeftOffset = 0
    RelativeTopOffset = 0
  end
  object DialogManager2: TDialogManager
    Container = Install1
    ManagerType = dmAfterGoodInstall
    RelativeLeftOffset = 0
    RelativeTopOffset = 0
  end
  object DialogManager3: TDialogManager
    Container = Install1
    ManagerType = dmAfterBadInstall
    RelativeLeftOffset = 0
    RelativeTopOffset = 0
  end
  object DialogManager4: TDialogManager
    Container = Install1
    ManagerType = dmDuringCopyFiles
    RelativeLeftOffset = 0
    RelativeTopOffset = 0
  end
  object DialogManager5: TDialogManager
    Container = Install1
    ManagerType = dmChangeDisk
    RelativeLeftOffset = 0
    RelativeTopOffset = 0
  end
  object DialogManager6: TDialogManager
    Container = Install1
    ManagerType = dmReboot
    RelativeLeftOffset = 0
    RelativeTopOffset = 0
  end
  object MainFolder1: TMainLinkGroup
    Container = Install1
    DestDir = '\Estimate Ledger V1.1'
  end
  object InstallStatusDlg2: TInstallStatusDlg
    Container = Install1
    OverrideMainTranslator = False
  end
  object LicenseDlg2: TLicenseDlg
    Container = Install1
    DialogManager = DialogManager1
    Order = 20
    LicenseAgreement.Strings = (
      'Estimate Ledger V1.1 licence agreement'
      ''
      'Ledgerwright Software grants you the right to install Estimate Ledger'
      'on the computers of your own business and to use it there. You may'
      'make copies of it for backup. You may not sell, rent or lend it, nor'
      'give it to others, except together with the licence itself.'
      ''
      'Estimate Ledger is provided as it is, without warranty of any kind.'
      'Ledgerwright Software is not liable for any loss that comes from its'
      'use, beyond the price that you paid for it.'
      ''
      'By choosing Next you accept these terms.')
  end
  object SelectFolderDlg2: TSelectFolderDlg
    Container = MainFolder1
    DialogManager = DialogManager1
    Order = 60
  end
  object WelcomeDlg2: TWelcomeDlg
    Container = Install1
    DialogManager = DialogManager1
    Order = 10
  end
  object CopyFileDlg2: TCopyFileDlg
    Container = Install1
    ThemeBitmap.Data = {
      07544269746D617076020000424D760200000000000076000000280000002000
      000020000000010004000000000000020000130B0000130B0000100000000000
      000000000000000080000080000000808000800000008000800080800000C0C0
      C000808080000000FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFF
      FF00777777777777777777777777777777777777777777777777777777777777
      7777777777777777777777777777777777777777000000000000000000000000
      7777777702222FFFFFFFFFFFFFFFFFF07777777702222FFFFFFFFFFFFFFFFFF0
      7777777702222FF66666661666666FF07777777702222FFFFFFFFF1FFFFFFFF0
      7777777702222FFFFFFFFF1FFFFFFFF07777777702222FF66666661666666FF0
      7777777702222FFFFFFFFF1FFFFFFFF07777777702222FFFFFFFFF1FFFFFFFF0
      7777777702222FF66666661666666FF07777777702222FFFFFFFFF1FFFFFFFF0
      7777777702222FFFFFFFFF1FFFFFFFF07777777702222FF66666661666666FF0
      7777777702222FFFFFFFFF1FFFFFFFF07777777702222FFFFFFFFF1FFFFFFFF0
      7777777702222FF66666661666666FF07777777702222FFFFFFFFF1FFFFFFFF0
      7777777702222FFFFFFFFF1FFFFFFFF07777777702222FF66666661666666FF0
      7777777702222FFFFFFFFF1FFFFFFFF07777777702222FFFFFFFFF1FFFFFFFF0
      7777777702222FF66666661666666FF07777777702222FFFFFFFFF1FFFFFFFF0
      7777777702222FFFFFFFFFFFFFFFFFF07777777702222FFFFFFFFFFFFFFFFFF0
      7777777700000000000000000000000077777777777777777777777777777777
      7777777777777777777777777777777777777777777777777777777777777777
      7777}
    RelativeLeftOffset = 0
    RelativeTopOffset = 0
  end
  object InstallFileGroupsDlg2: TInstallFileGroupsDlg
    Container = Install1
    DialogManager = DialogManager1
    Order = 50
  end
  object BadInstallationDlg2: TBadInstallationDlg
    Container = Install1
    DialogManager = DialogManager3
    Order = 10
  end
  object GoodInstallationDlg2: TGoodInstallationDlg
    Container = Install1
    DialogManager = DialogManager2
    Order = 10
  end
  object UninstallEXE2: TUninstallEXE
    Container = Install1
    Order = 0
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\program files\norvane32\version30'
    FileName = 'uninstall.exe'
    DestName = 'uninstall.exe'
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
  object ReadmeDlg2: TReadmeDlg
    Container = Install1
    DialogManager = DialogManager1
    Order = 30
    ReadmeText.Strings = (
      'Estimate Ledger V1.1'
      ''
      'Estimate Ledger prices jobs from your own lists of materials and'
      'labour rates, and keeps every estimate that you make in one ledger.'
      ''
      'This installation copies the program, its help and the illustration'
      'data into the folder that you choose, installs the database engine'
      'that the program needs, and adds Estimate Ledger to your Start Menu.'
      ''
      'Order.txt tells you how to order the full version.')
  end
  object InstallBDE1: TInstallBDE
    Container = Install1
    Order = 0
    ArchiveFileType = ddContainerArchiveFile
    Description.Strings = (
      'This will install the Borland Database Engine. These files must be installed for Estimate Ledger to work. If they already exist on your computer you can exclude them.')
    DestDirType = ddBDEDLLDir
    GroupName = 'Borland Database Engine'
    bdAscii = False
    bdDBase = False
    bdFull = False
    bdODBC = False
    bdParadox = True
    bdSQLEngine = True
    bdQBEEngine = False
    LanguageDLL = '0009'
    SaveFor16Bit = False
    slMSSQLServer = False
    slSybaseDB = False
    slIntrBase = False
    slOracle = False
    slInformix = False
    slDB2 = False
    slSybaseCT = False
  end
  object BDEConfigFile: TInstallFile
    Container = InstallBDE1
    Order = 0
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\program files\norvane32\version30'
    FileName = 'IDAPI32.CNF'
    DestName = 'IDAPI32.CNF'
  end
  object BDEFile: TInstallFile
    Container = InstallBDE1
    Order = 1
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'USA.BLL'
    DestName = 'USA.BLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile1: TInstallFile
    Container = InstallBDE1
    Order = 2
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'EUROPE.BLL'
    DestName = 'EUROPE.BLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile2: TInstallFile
    Container = InstallBDE1
    Order = 3
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'OTHER.BLL'
    DestName = 'OTHER.BLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile3: TInstallFile
    Container = InstallBDE1
    Order = 4
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'CHARSET.BLL'
    DestName = 'CHARSET.BLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile4: TInstallFile
    Container = InstallBDE1
    Order = 5
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'CEEUROPE.BLL'
    DestName = 'CEEUROPE.BLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile5: TInstallFile
    Container = InstallBDE1
    Order = 6
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'IDR20009.DLL'
    DestName = 'IDR20009.DLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile6: TInstallFile
    Container = InstallBDE1
    Order = 7
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'IDAPI32.DLL'
    DestName = 'IDAPI32.DLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile7: TInstallFile
    Container = InstallBDE1
    Order = 8
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'BLW32.DLL'
    DestName = 'BLW32.DLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile13: TInstallFile
    Container = InstallBDE1
    Order = 11
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'IDPDX32.DLL'
    DestName = 'IDPDX32.DLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile14: TInstallFile
    Container = InstallBDE1
    Order = 10
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'IDSQL32.DLL'
    DestName = 'IDSQL32.DLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object BDEFile15: TInstallFile
    Container = InstallBDE1
    Order = 9
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    FileType = iftJustADLL
    IncludeFromDir = 'C:\Program Files\Borland\Common Files\BDE'
    FileName = 'IDBAT32.DLL'
    DestName = 'IDBAT32.DLL'
    OverwriteMode = owVersionDate
    UpdateDLLCounter = True
  end
  object InstallMainLink1: TInstallMainLink
    HotKey = 0
    LinkName = 'Estimate Ledger uninstall.LNK'
    ObjectLink = UninstallEXE2
    ObjectLocationType = ddObjectLink
  end
  object InstallMainLink2: TInstallMainLink
    HotKey = 0
    LinkName = 'Readme.lnk'
    ObjectLink = File1
    ObjectLocationType = ddObjectLink
  end
  object InstallMainLink3: TInstallMainLink
    HotKey = 0
    LinkName = 'License.lnk'
    ObjectLink = File4
    ObjectLocationType = ddObjectLink
  end
  object InstallMainLink4: TInstallMainLink
    HotKey = 0
    LinkName = 'Order.lnk'
    ObjectLink = File5
    ObjectLocationType = ddObjectLink
  end
  object InstallMainLink5: TInstallMainLink
    HotKey = 0
    LinkName = 'Estimate Ledger.LNK'
    ObjectLink = File7
    ObjectLocationType = ddObjectLink
  end
  object InstallMainLink6: TInstallMainLink
    HotKey = 0
    LinkName = 'Estimate Ledger Help.LNK'
    ObjectLink = File8
    ObjectLocationType = ddObjectLink
  end
end
