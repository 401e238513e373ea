object ComSetForm: TComSetForm
  Left = 400
  Top = 300
  BorderStyle = bsDialog
  Caption = #35774#22791#21442#25968#35774#32622
  ClientHeight = 172
  ClientWidth = 402
  Color = clBtnFace
  Font.Charset = 1
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object GroupBox2: TGroupBox
    Left = 8
    Top = 4
    Width = 386
    Height = 141
    Caption = #35774#22791#21442#25968#35774#32622
    TabOrder = 0
    object Label76: TLabel
      Left = 16
      Top = 28
      Width = 80
      Height = 19
      Caption = #20018#21475': '
      Font.Charset = 134
      Font.Color = clWindowText
      Font.Height = -15
      Font.Name = #23435#20307
      Font.Style = []
      ParentFont = False
    end
    object Label7: TLabel
      Left = 16
      Top = 60
      Width = 80
      Height = 19
      Caption = #35774#22791#22320#22336': '
      Font.Charset = 134
      Font.Color = clWindowText
      Font.Height = -15
      Font.Name = #23435#20307
      Font.Style = []
      ParentFont = False
    end
    object Label9: TLabel
      Left = 16
      Top = 92
      Width = 80
      Height = 19
      Caption = #27874#29305#29575': '
      Font.Charset = 134
      Font.Color = clWindowText
      Font.Height = -15
      Font.Name = #23435#20307
      Font.Style = []
      ParentFont = False
    end
    object Label8: TLabel
      Left = 200
      Top = 92
      Width = 80
      Height = 19
      Caption = #26657#39564#20301': '
      Font.Charset = 134
      Font.Color = clWindowText
      Font.Height = -15
      Font.Name = #23435#20307
      Font.Style = []
      ParentFont = False
    end
    object CBComN: TComboBox
      Left = 96
      Top = 24
      Width = 193
      Height = 21
      ItemHeight = 13
      TabOrder = 0
    end
    object Button2: TButton
      Left = 296
      Top = 22
      Width = 75
      Height = 25
      Caption = #26597' '#35810
      TabOrder = 1
      OnClick = Button2Click
    end
    object EditAddr: TEdit
      Left = 96
      Top = 56
      Width = 97
      Height = 21
      TabOrder = 2
      Text = '****'
    end
    object Button3: TButton
      Left = 200
      Top = 54
      Width = 75
      Height = 25
      Caption = #20462' '#25913
      TabOrder = 3
      OnClick = Button3Click
    end
    object CBBaudRate: TComboBox
      Left = 96
      Top = 88
      Width = 97
      Height = 21
      ItemHeight = 13
      TabOrder = 4
      Items.Strings = (
        '9600'
        '19200'
        '38400'
        '57600'
        '115200'
        '4800')
    end
    object ComboBox1: TComboBox
      Left = 272
      Top = 88
      Width = 97
      Height = 21
      ItemHeight = 13
      TabOrder = 5
      Items.Strings = (
        '8,None,2'
        '8,Odd,1'
        '8,Even,1'
        '8,None,1'
        '8,Odd,2'
        '8,Even,2')
    end
    object Button4: TButton
      Left = 96
      Top = 112
      Width = 97
      Height = 23
      Caption = #20462' '#25913
      TabOrder = 6
      OnClick = Button4Click
    end
    object Button1: TButton
      Left = 272
      Top = 112
      Width = 97
      Height = 23
      Caption = #20462' '#25913
      TabOrder = 7
      OnClick = Button1Click
    end
  end
  object ProgressBar1: TProgressBar
    Left = 0
    Top = 155
    Width = 402
    Height = 17
    Align = alBottom
    TabOrder = 1
  end
  object MSComm1: TMSComm
    Left = 344
    Top = 8
    Handshaking = 0
    InBufferSize = 1024
    OutBufferSize = 512
    RThreshold = 1
    OnComm = MSComm1Comm
  end
  object ComInitTimer: TTimer
    Enabled = False
    Interval = 100
    OnTimer = ComInitTimerTimer
    Left = 312
    Top = 8
  end
  object ReadTimer: TTimer
    Enabled = False
    OnTimer = ReadTimerTimer
    Left = 280
    Top = 8
  end
end
