object SelectFolderForm: TSelectFolderForm
  Left = 200
  Top = 100
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Select folder in start menu'
  ClientHeight = 368
  ClientWidth = 470
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clBlack
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Position = poScreenCenter
  Scaled = False
  OnCreate = FormCreate
  OnResize = FormResize
  PixelsPerInch = 96
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 470
    Height = 368
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 0
    object Panel3: TPanel
      Left = 0
      Top = 316
      Width = 470
      Height = 52
      Align = alBottom
      BevelOuter = bvNone
      TabOrder = 2
      object Bevel1: TBevel
        Left = 0
        Top = 0
        Width = 470
        Height = 9
        Align = alTop
        Shape = bsBottomLine
      end
      object BackBtn: TTranslateBitBtn
        Left = 208
        Top = 15
        Width = 75
        Height = 33
        Caption = '< Previous'
        TabOrder = 0
        OnClick = BackBtnClick
        GLID = 4
      end
      object ProceedBtn: TTranslateBitBtn
        Left = 288
        Top = 15
        Width = 75
        Height = 33
        Caption = 'Next >'
        Default = True
        TabOrder = 1
        OnClick = ProceedBtnClick
        GLID = 5
      end
      object CancelBtn: TTranslateBitBtn
        Left = 368
        Top = 15
        Width = 89
        Height = 33
        Cancel = True
        Caption = 'Cancel'
        TabOrder = 2
        OnClick = CancelBtnClick
        Glyph.Data = {
          DE010000424DDE01000000000000760000002800000024000000120000000100
          0400000000006801000000000000000000001000000000000000000000000000
          80000080000000808000800000008000800080800000C0C0C000808080000000
          FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00333333333333
          3333333333333333333333330000333333333333333333333333333333333333
          0000333333333333333333333333333333333FF3000033993333333333993333
          8833333333338833000033399333333339933333388333333338833300003333
          9933333399333333338833333388333300003333399333399333333333388333
          3883333300003333339933993333333333338833883333330000333333399993
          3333333333333888833333330000333333339933333333333333338833333333
          0000333333399993333333333333388883333333000033333399339933333333
          3333883388333333000033333993333993333333333883333883333300003333
          9933333399333333338833333388333300003339933333333993333338833333
          3338833300003333333333333333333333333333333333330000333333333333
          3333333333333333333333330000333333333333333333333333333333333333
          0000}
        NumGlyphs = 2
        GLID = 6
      end
    end
    object Panel2: TPanel
      Left = 0
      Top = 0
      Width = 136
      Height = 316
      Align = alLeft
      BevelOuter = bvNone
      TabOrder = 0
      object ThemeBitmap: TImage
        Left = 0
        Top = 0
        Width = 136
        Height = 316
        Align = alClient
        Center = True
      end
    end
    object Panel4: TPanel
      Left = 136
      Top = 0
      Width = 334
      Height = 316
      Align = alClient
      BevelOuter = bvNone
      BorderWidth = 8
      TabOrder = 1
      object TopDescriptionLabel: TTranslateLabel
        Left = 8
        Top = 8
        Width = 318
        Height = 42
        Align = alTop
        AutoSize = False
        Caption = 'Setup will add program icons to the Program Folder listed below. You may type a new folder name, or select from the E&xisting Folders list.'
        WordWrap = True
        GLID = 41
      end
      object Label1: TTranslateLabel
        Left = 8
        Top = 50
        Width = 318
        Height = 18
        Align = alTop
        AutoSize = False
        GLID = 0
      end
      object ProgramFolders: TTranslateLabel
        Left = 8
        Top = 68
        Width = 318
        Height = 14
        Align = alTop
        Caption = '&Program Folder'
        WordWrap = True
        GLID = 42
      end
      object Label2: TTranslateLabel
        Left = 8
        Top = 82
        Width = 318
        Height = 7
        Align = alTop
        AutoSize = False
        GLID = 0
      end
      object Panel5: TPanel
        Left = 8
        Top = 89
        Width = 318
        Height = 27
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 0
        object FolderEdit: TEdit
          Left = 0
          Top = 3
          Width = 305
          Height = 22
          TabOrder = 0
          OnChange = FolderEditChange
        end
      end
      object Label3: TTranslateLabel
        Left = 8
        Top = 116
        Width = 318
        Height = 8
        Align = alTop
        AutoSize = False
        GLID = 0
      end
      object ExistingFolders: TTranslateLabel
        Left = 8
        Top = 124
        Width = 318
        Height = 14
        Align = alTop
        Caption = 'E&xisting Folders'
        GLID = 43
      end
      object Label4: TTranslateLabel
        Left = 8
        Top = 138
        Width = 318
        Height = 8
        Align = alTop
        AutoSize = False
        GLID = 0
      end
      object FolderListBox: TListBox
        Left = 8
        Top = 146
        Width = 318
        Height = 162
        Align = alClient
        ItemHeight = 14
        Sorted = True
        TabOrder = 1
        OnClick = FolderListBoxClick
      end
    end
  end
end
